#pragma once
// Shared pieces of the game core tests: a private data folder, the log as a
// list of lines, a small item catalogue and a game manager in a headless world.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/Item.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"

namespace coretest {

using game::GameManager;
using game::TypeItem;
using game::TypePurchase;
using Data = GameManager::Data;
using ItemPtr = GameManager::ItemPtr;

// Every message logged while it lives, in order.
class LogCapture {
public:
    LogCapture() {
        engine::Log::setConsoleOutput(false);
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel l) {
            lines.push_back(t);
            levels.push_back(l);
        });
    }
    ~LogCapture() {
        engine::Log::messageReceived().remove(this);
        engine::Log::setConsoleOutput(true);
    }
    bool has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    // Index of the first line equal to `line` at or after `from`, or -1.
    int find(const std::string& line, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<std::size_t>(i)] == line) return i;
        return -1;
    }
    engine::LogLevel levelOf(const std::string& line) const {
        return levels[static_cast<std::size_t>(find(line))];
    }
    // True when the lines appear in this order (not necessarily next to each other).
    bool inOrder(const std::vector<std::string>& want) const {
        int at = 0;
        for (auto& w : want) {
            const int i = find(w, at);
            if (i < 0) return false;
            at = i + 1;
        }
        return true;
    }
    std::vector<std::string> lines;
    std::vector<engine::LogLevel> levels;
};

// A fresh data folder that is the application's data path while it lives.
class TempDataFolder {
public:
    TempDataFolder() {
        static std::atomic<int> n{0};
        path = (std::filesystem::temp_directory_path() /
                ("core_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++)))
                   .string();
        std::filesystem::remove_all(path);
        engine::Application::setDataPath(path);
        engine::Application::clearSettings();
        game::GameServices::instance().reset();
    }
    ~TempDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        engine::Application::clearSettings();
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }
    std::string path;
};

inline ItemPtr item(const std::string& key, TypeItem type, TypePurchase storage, int price = 0, int level = 0) {
    GameManager::Item::Fields f;
    f.name = key + "_name";
    f.discription = key + "_discription";
    f.key = key;
    f.type = type;
    f.storage = storage;
    f.price = price;
    f.level = level;
    return std::make_shared<GameManager::Item>(f);
}

// A catalogue with every kind: the Pistol starts dressed, the Rocket starts owned.
inline GameManager::Catalogue catalogue() {
    GameManager::Catalogue c;
    c.weapons = {item("Pistol", TypeItem::Central, TypePurchase::Dressed),
                 item("Rifle", TypeItem::Central, TypePurchase::NotPurchased, 300, 2),
                 item("Laser", TypeItem::Lateral, TypePurchase::NotPurchased, 200, 1),
                 item("Rocket", TypeItem::Lateral, TypePurchase::NotDressed),
                 item("Mine", TypeItem::Extreme, TypePurchase::NotPurchased, 150, 1),
                 item("Saw", TypeItem::Extreme, TypePurchase::NotPurchased, 250, 3)};
    c.bonuses = {item("Shield", TypeItem::Passive, TypePurchase::NotPurchased, 100, 1),
                 item("Magnet", TypeItem::Passive, TypePurchase::NotPurchased, 120, 1),
                 item("Dron", TypeItem::External, TypePurchase::NotPurchased, 300, 2)};
    c.skins = {item("Standart", TypeItem::Skin, TypePurchase::Dressed),
               item("Camo", TypeItem::Skin, TypePurchase::NotPurchased, 200, 1)};
    return c;
}

// A fresh record built from the test catalogue, without a game manager.
inline std::shared_ptr<Data> freshRecord(const GameManager::Catalogue& c = catalogue()) {
    auto d = std::make_shared<Data>();
    d->useCatalogue(std::make_shared<const GameManager::Catalogue>(c));
    d->NewData();
    return d;
}

inline std::vector<std::string> keys(const GameManager::ItemList& list) {
    std::vector<std::string> out;
    for (auto& i : list) out.push_back(i->Key());
    return out;
}

inline ItemPtr find(const GameManager::ItemList& list, const std::string& key) {
    for (auto& i : list)
        if (i->Key() == key) return i;
    return nullptr;
}

// A headless world holding a game manager with the test catalogue.
class ManagerWorld {
public:
    explicit ManagerWorld(GameManager::Catalogue c = catalogue(), float frameTime = 0.02f) : h(frameTime) {
        engine::Object* o = h.world().createObjectForBuilding("GameManager");
        gm = o->addComponent<GameManager>();
        gm->setCatalogue(std::move(c));
        h.world().finishBuilding(o);
    }
    engine::testing::Harness h;
    GameManager* gm = nullptr;
};

}  // namespace coretest

#include "core/SaveDocument.h"
namespace coretest {
// A record read from a UTF-8 document with the given members inside <Data>.
inline std::shared_ptr<Data> recordFrom(const std::string& members) {
    return game::SaveDocument::read(std::string("\xEF\xBB\xBF<Data>") + members + "</Data>");
}
}  // namespace coretest
