// The save files: writing a full record (all three files, each synced to the disk)
// and reading one back with its reconciliation against the catalogue.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "core/SaveDocument.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

using game::GameManager;
using game::SaveDocument;
using game::TypeItem;
using game::TypePurchase;

namespace {

// A catalogue the size of a finished game's store, most of it owned.
std::shared_ptr<const GameManager::Catalogue> fullCatalogue() {
    // Builds 56 items: 30 weapons, 15 bonuses and 11 skins. Each call makes new items, so records
    // built from separate calls share none.
    auto c = std::make_shared<GameManager::Catalogue>();
    auto item = [](const std::string& key, TypeItem t, TypePurchase p) {
        GameManager::Item::Fields f;
        f.key = key;
        f.name = "ITEM_" + key;
        f.discription = "ITEM_" + key + "_DESC";
        f.type = t;
        f.storage = p;
        f.price = 300;
        return std::make_shared<GameManager::Item>(f);
    };
    const TypeItem weaponKinds[] = {TypeItem::Central, TypeItem::Lateral, TypeItem::Extreme};
    // The kind repeats every three weapons while only i < 3 is Dressed, so Weapon0, Weapon1 and
    // Weapon2 give exactly one dressed weapon each of Central, Lateral and Extreme.
    for (int i = 0; i < 30; ++i)
        c->weapons.push_back(item("Weapon" + std::to_string(i), weaponKinds[i % 3],
                                  i < 3 ? TypePurchase::Dressed : TypePurchase::NotDressed));
    // Multiples of 3 are External, which makes 5 External and 10 Passive. Odd numbers are Dressed,
    // so Bonus3 is a dressed External and Bonus4 an undressed Passive.
    for (int i = 0; i < 15; ++i)
        c->bonuses.push_back(item("Bonus" + std::to_string(i), i % 3 ? TypeItem::Passive : TypeItem::External,
                                  i % 2 ? TypePurchase::Dressed : TypePurchase::NotDressed));
    c->skins.push_back(item("Standart", TypeItem::Skin, TypePurchase::Dressed));
    for (int i = 0; i < 10; ++i) c->skins.push_back(item("Skin" + std::to_string(i), TypeItem::Skin, TypePurchase::NotDressed));
    return c;
}

// Points the program-wide data path at a folder named after the process id, and removes that
// folder with all its content on destruction. It must exist before a record is saved. Two on the
// same base in one process would share the path, so the first destroyed would delete the other's
// files.
struct Folder {
    explicit Folder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        path = (base / ("bench_core_" + std::to_string(::getpid()))).string();
        engine::Application::setDataPath(path);
        engine::Log::setConsoleOutput(false);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

// Grows a new record through the game's own calls, so that what is saved holds the results of 40
// level advances and not just starting values.
std::shared_ptr<GameManager::Data> fullRecord() {
    auto d = std::make_shared<GameManager::Data>();
    d->useCatalogue(fullCatalogue());
    d->NewData();
    d->NamePlayer = "A PLAYER WITH A LONG NAME";
    for (int i = 0; i < 40; ++i) d->NextLevel();
    d->SetPlayerExperience(100000);
    return d;
}

void SaveFullRecord(benchmark::State& state) {
    Folder folder;
    auto d = fullRecord();
    for (auto _ : state) d->SetData();
    state.SetLabel("three files, synced");
}
BENCHMARK(SaveFullRecord)->Unit(benchmark::kMillisecond);

// The same on a memory file system: the game's own work without the disk's syncs.
void SaveFullRecordInMemoryFolder(benchmark::State& state) {
    // SkipWithError only marks the run and does not leave the function, so the return is what
    // keeps the loop from starting.
    if (!std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    Folder folder("/dev/shm");
    auto d = fullRecord();
    for (auto _ : state) d->SetData();
}
BENCHMARK(SaveFullRecordInMemoryFolder)->Unit(benchmark::kMillisecond);

// Times only the making of the document, without SetData. DoNotOptimize keeps the unused result
// from being optimised away.
void WriteDocumentOnly(benchmark::State& state) {
    auto d = fullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDocument::write(*d, game::SaveEncoding::Utf16BigEndian));
}
BENCHMARK(WriteDocumentOnly)->Unit(benchmark::kMicrosecond);

void LoadAndReconcileFullRecord(benchmark::State& state) {
    Folder folder;
    auto d = fullRecord();
    // One save before the timed loop supplies the file that each pass reads. The catalogue is also
    // built once out here, so its cost stays out of the figure.
    d->SetData();
    const auto catalogue = fullCatalogue();
    const std::string path = GameManager::savePath(0);
    for (auto _ : state) {
        // A new record is read on each pass, so the reconciliation starts from the stored state
        // and not from one already reconciled.
        auto loaded = SaveDocument::read(SaveDocument::readFile(path));
        loaded->useCatalogue(catalogue);
        loaded->DownloadedData();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(LoadAndReconcileFullRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
