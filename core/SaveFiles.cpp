// Saving the progress record to the three save files and bringing a loaded
// record in line with the item catalogue.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "core/Achievements.h"
#include "core/Data.h"
#include "core/SaveDocument.h"
#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/platform/BrowserPage.h"

namespace game {

using engine::cat;
using engine::Log;

std::string GameManager::savePath(int which) {
    static const char* const patterns[] = {"sd", "sda", "sdt"};
    return cat(engine::Application::dataPath(), "/", patterns[which], numberUpdate, ".kv7");
}

bool GameManager::Data::SetData() {
    try {
        Log::info("//СОХРАНЕНИЕ ИНВЕНТОРЯ...");
        struct Kind {
            const ItemListPtr& list;
            SaveItems& save;
            const char* title;
        };
        const Kind kinds[] = {{_itemsStoreWeapons, _itemsStoreWeaponsSave, "    //ОРУЖИЕ("},
                              {_itemsStoreBonuses, _itemsStoreBonusesSave, "    //БОНУСЫ("},
                              {_itemsStoreSkins, _itemsStoreSkinsSave, "    //СКИНЫ("}};
        for (const Kind& k : kinds) {
            auto save = std::make_shared<std::vector<SaveItem>>();
            save->reserve(k.list->size());
            for (const auto& item : *k.list) save->emplace_back(item->Key(), item->Storage());
            k.save = save;
            Log::info(cat(k.title, save->size(), ")"));
            for (const auto& s : *save) Log::info(cat("         //", s.key));
        }
        _itemsDressedSkinIndex = _itemsDressedSkin ? _itemsDressedSkin->Key() : std::string();
        Log::info(cat("    //ОДЕТЫЙ СКИН: ", *_itemsDressedSkinIndex));

        Log::info("//СОХРАНЕНИЕ ОДЕТОГО ОРУЖИЯ...");
        _itemsDressedCentralIndex = _itemsDressedCentral ? _itemsDressedCentral->Key() : std::string();
        Log::info(cat("    //ЦЕНТРАЛЬНОЕ: ", *_itemsDressedCentralIndex));
        _itemsDressedExtremeIndex = _itemsDressedExtreme ? _itemsDressedExtreme->Key() : std::string();
        Log::info(cat("    //ДОПОЛНИТЕЛЬНОЕ: ", *_itemsDressedExtremeIndex));
        _itemsDressedLateralIndex = _itemsDressedLateral ? _itemsDressedLateral->Key() : std::string();
        Log::info(cat("    //ОСНОВНОЕ: ", *_itemsDressedLateralIndex));

        Log::info("//СОХРАНЕНИЕ НАСТРОЕК...");
        const auto [w, h] = services::screenSize();
        OldScreenResolutions = {w, h};
        // F11 and the settings' switch alike: the mode the player left the game in.
        if (!engine::browser::inPage()) FullScreen = services::fullScreen();

        Log::info("//ЗАПИСЬ...");
        const std::string utf16 = SaveDocument::write(*this, SaveEncoding::Utf16BigEndian);
        // Each file is replaced whole or not at all; the folder is synced once, after the last.
        SaveDocument::writeFileAtomically(GameManager::savePath(0), utf16, true, false);
        SaveDocument::writeFileAtomically(GameManager::savePath(1), utf16, true, false);
        SaveDocument::writeFileAtomically(GameManager::savePath(2), SaveDocument::write(*this, SaveEncoding::Utf8),
                                          false, true);  // the third copy is never read

        dataSaved.raise();
        Log::info("//ДАННЫЕ СОХРАНЕНЫ...");
        return true;
    } catch (const std::exception& e) {
        Log::error(cat("//ОШИБКА: ДАННЫЕ НЕ СОХРАНЕНЫ...\n", e.what()));
        return false;
    }
}

void GameManager::Data::DownloadedData() {
    numberOfVisits_ = numberOfVisits_ == std::numeric_limits<int>::max() ? numberOfVisits_ : numberOfVisits_ + 1;
    keepNameShort();
    SetPlayerExperience(0);
    keepProgressInRange();
    // What an older save had earned already: earned, on a day nobody kept.
    stampAchievementDays(*this, "");
    gameTime_ = gameTimeTotal_;
    services::setListenerVolume(SoundVolume);
    SetLanguage();

    Log::info("//ДАННЫЕ...");
    Log::info(cat("     Number Of Visits: ", numberOfVisits_, ", Name Player: ", NamePlayer.value_or(""),
                  ", Player Score: ", playerScore_));
    Log::info(cat("     Player Level: ", playerLevel_, ", Player Experience: ", playerExperience_,
                  ", Next Player Experience: ", nextPlayerExperience_));
    Log::info(cat("     Player Health: ", playerHealth_, ", Number Of Damage: ", NumberOfDamage,
                  ", Number Of Kills: ", numberOfKills_));
    Log::info(cat("     Number Of Deaths: ", numberOfDeaths_, ", Game Time: ", SaveDocument::formatFloat(gameTime_)));
    Log::info(cat("     Active Chapter: ", activeChapter_, ", Active Level: ", activeLevel_));
    Log::info("//НАСТРОЙКИ");
    Log::info(cat("     SoundVolume: ", SaveDocument::formatFloat(SoundVolume), ", Language: ", languageName_.value_or("")));
    Log::info("//ИНВЕНТАРЬ...");

    reconcileWeapons();
    reconcileBonuses();
    reconcileSkins();

    Log::info("//ДАННЫЕ ЗАГРУЖЕНЫ...");
    dataDownloaded.raise();
}

void GameManager::Data::reconcileWeapons() {
    ResetItemsWeapons();
    if (!_itemsStoreWeaponsSave) {
        Log::error("    //ОРУЖИЕ: NULL");
        return;
    }
    Log::info(cat("    //ОРУЖИЕ: ", _itemsStoreWeaponsSave->size()));
    const auto differs = [](const std::optional<std::string>& saved, const std::string& key) {
        return !saved || *saved != key;
    };
    for (const SaveItem& s : *_itemsStoreWeaponsSave) {
        if (!differs(_itemsDressedCentralIndex, s.key) || !differs(_itemsDressedExtremeIndex, s.key) ||
            !differs(_itemsDressedLateralIndex, s.key))
            continue;
        if (ItemPtr item = SearchItemWeapons(s.key); item && s.typePurchase != TypePurchase::NotPurchased)
            item->Storage(s.typePurchase);
    }
    Log::info("//ОДЕТОЕ ОРУЖИЕ...");

    struct Slot {
        const std::optional<std::string>& saved;
        ItemPtr& slot;
        TypeItem kind;
        const char* found;
        const char* already;
        bool alreadyWhenSameKey;
        const char* empty;
    };
    const Slot slots[] = {
        {_itemsDressedCentralIndex, _itemsDressedCentral, TypeItem::Central, "    //ЦЕНТРАЛЬНОЕ: ",
         "    //ЦЕНТРАЛЬНОЕ УЖЕ ОДЕТО: ", false, "    //ЦЕНТРАЛЬНОЕ: NULL"},
        {_itemsDressedExtremeIndex, _itemsDressedExtreme, TypeItem::Extreme, "    //ДОПОЛНИТЕЛЬНОЕ: ",
         "    //ДОПОЛНИТЕЛЬНОЕ УЖЕ ОДЕТО: ", false, "    //ДОПОЛНИТЕЛЬНОЕ: NULL"},
        {_itemsDressedLateralIndex, _itemsDressedLateral, TypeItem::Lateral, "    //ОСНОВНОЕ: ",
         "    //ОСНОВНОЕ УЖЕ ОДЕТО: ", true, "    //ОСНОВНОЕ: NULL"},
    };
    for (const Slot& s : slots) {
        const std::string key = s.saved.value_or("");
        if (key.empty()) {
            Log::info(s.empty);
            // A catalogue weapon that starts dressed but was taken off stays owned, off the slot.
            if (s.slot) removeSlot(s.slot);
            continue;
        }
        if (ItemPtr item = SearchItemWeapons(key)) {
            Log::info(cat(s.found, key));
            item->Storage(TypePurchase::Dressed);
            if (item->Type() == s.kind) DressedPlayerInventory(item);
        } else if (s.slot && ((s.slot->Key() == key) == s.alreadyWhenSameKey)) {
            Log::info(cat(s.already, key));
        }
    }
}

void GameManager::Data::reconcileBonuses() {
    ResetItemsBonuses();
    if (!_itemsStoreBonusesSave) {
        Log::error("    //БОНУСЫ: NULL");
        return;
    }
    Log::info(cat("    //БОНУСЫ:  ", _itemsStoreBonusesSave->size()));
    for (const SaveItem& s : *_itemsStoreBonusesSave)
        if (ItemPtr item = SearchItemBonuses(s.key); item && s.typePurchase != TypePurchase::NotPurchased)
            item->Storage(s.typePurchase);
}

void GameManager::Data::reconcileSkins() {
    ResetItemsSkins();
    if (!_itemsStoreSkinsSave) {
        Log::error("    //СКИНЫ: NULL");
    } else {
        Log::info(cat("    //СКИНЫ: ", _itemsStoreSkinsSave->size()));
        const std::string dressedKey = _itemsDressedSkinIndex.value_or("");
        for (SaveItem& s : *_itemsStoreSkinsSave) {
            ItemPtr item = SearchItemSkins(s.key);
            if (!item) continue;
            if (s.typePurchase == TypePurchase::Dressed) {
                Log::info(cat(typePurchaseName(s.typePurchase), ", ", s.key, ", ", dressedKey));
                if (s.key != dressedKey) {
                    s.typePurchase = TypePurchase::NotDressed;
                } else {
                    _itemsDressedSkin = item;
                    Log::info(cat("        //ОДЕТЫЙ СКИН: ", s.key));
                }
            }
            if (s.typePurchase != TypePurchase::NotPurchased) item->Storage(s.typePurchase);
        }
    }
    if (!_itemsDressedSkin) {
        Log::info("        //НЕТ ОДЕТОГО СКИНА...");
        GetItemsDressedSkin();
    }
}

// --- loading, on the game manager ---------------------------------------------------

bool GameManager::loadFile(const std::string& path, const char* loadingLine, const char* missingLine,
                           const char* errorLine) {
    Log::info(loadingLine);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::warning(missingLine);
        return false;
    }
    DamagedFile damaged{path, {}, false};
    if (const engine::FileRead r = engine::readWholeFile(path, SaveDocument::kMaxFileSize); r.denied()) {
        // Not damaged: the player (or another user) took the right to read it away. It
        // stays as it is, and nothing is saved over it or beside it this run.
        Log::warning(errorLine);
        Log::error(cat("Save file ", engine::quoted(path), " cannot be opened: ", r.problem,
                       ". It is left as it is, and this run does not save the progress"));
        if (savingOff_.empty()) savingOff_ = cat(engine::quoted(path), " could not be opened at start (", r.problem, ")");
        return false;
    }
    try {
        damaged.bytes = SaveDocument::readFile(path);
        damaged.readable = true;
        std::shared_ptr<Data> loaded = SaveDocument::readRecord(damaged.bytes);
        replaceData(loaded);  // in use at once, before it is reconciled
        loaded->DownloadedData();
        Log::info("Data Uploaded...");
        return true;
    } catch (const std::exception& e) {
        Log::warning(errorLine);
        Log::warning(cat("    ", e.what()));
        damagedFiles_.push_back(std::move(damaged));
        return false;
    }
}

bool GameManager::LoadData() {
    damagedFiles_.clear();
    // The main file's missing and error lines come before the archive is tried.
    bool loaded = loadFile(savePath(0), "Loading Data...", "No Data...", "Error Retrieving Data...") || LoadDataArhive();
    // A damaged file is kept under another name before any save can replace it.
    for (const DamagedFile& f : damagedFiles_) keepAside(f.path);
    if (!loaded) loaded = loadFieldByField();
    saveFilesRead_ = true;
    return loaded;
}

bool GameManager::LoadDataArhive() {
    return loadFile(savePath(1), "Loading Archive Data...", "No Archive Data...", "Error Retrieving Archive Data...");
}

void GameManager::keepAside(const std::string& path, const char* what, bool move) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = cat(path, ".damaged-", stamp);
    std::error_code ec;
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n)
        aside = cat(path, ".damaged-", stamp, "-", n);
    // A second name for the same file: the damaged bytes stay under both until a
    // save replaces the first; where links are not possible the file is moved.
    if ((move || ::link(path.c_str(), aside.c_str()) != 0) && ::rename(path.c_str(), aside.c_str()) != 0) {
        Log::error(cat(what, " ", engine::quoted(path), " cannot be kept aside as ", engine::quoted(aside), ": ",
                       std::strerror(errno)));
        return;
    }
    Log::warning(cat(what, " ", engine::quoted(path), " kept as ", engine::quoted(aside)));
}

bool GameManager::loadFieldByField() {
    // Both files damaged: what can still be read of them, the main file first;
    // of two, the one that lost fewer members.
    std::shared_ptr<Data> best;
    std::vector<std::string> bestProblems;
    std::string bestPath;
    for (const DamagedFile& f : damagedFiles_) {
        if (!f.readable) continue;
        std::vector<std::string> problems;
        try {
            auto d = SaveDocument::readFieldByField(f.bytes, problems);
            if (!best || problems.size() < bestProblems.size()) {
                best = d;
                bestProblems = std::move(problems);
                bestPath = f.path;
            }
        } catch (const std::exception&) {
            // no document at all: nothing to read from it
        }
    }
    if (!best) return false;
    Log::warning(cat("Progress read field by field from ", engine::quoted(bestPath), ": ", bestProblems.size(),
                     " members kept their defaults"));
    for (const std::string& p : bestProblems) Log::warning(cat("    ", p));
    try {
        replaceData(best);
        best->DownloadedData();
        Log::info("Data Uploaded...");
        return true;
    } catch (const std::exception& e) {
        Log::warning(cat("    ", e.what()));
        return false;
    }
}

}  // namespace game
