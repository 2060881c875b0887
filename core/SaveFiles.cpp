// Saving the progress record to the three save files and bringing a loaded
// record in line with the item catalogue.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

std::string GameManager::savePath(int which) { return savePath(which, profile()); }

std::string GameManager::savePath(int which, int profile) {
    static const char* const patterns[] = {"sd", "sda", "sdt"};
    return cat(profileFolder(profile), "/", patterns[which], numberUpdate, ".kv7");
}

std::string GameManager::profileFolder(int profile) {
    const std::string& data = engine::Application::dataPath();
    return profile <= 1 ? data : cat(data, "/profile-", std::min(profile, kProfileCount));
}

std::string GameManager::chosenProfilePath() { return engine::Application::dataPath() + "/profile.txt"; }

int GameManager::readChosenProfile() {
    const std::string path = chosenProfilePath();
    const engine::FileRead r = engine::readWholeFile(path, 64);
    // A data folder of the builds before profiles: its saves are the first profile's.
    if (r.status == engine::FileReadStatus::Missing) return 1;
    int n = 0;
    const std::string text = r ? r.bytes : std::string();
    const auto end = text.find_last_not_of(" \t\r\n");
    const char* first = text.data();
    const char* last = first + (end == std::string::npos ? 0 : end + 1);
    const auto [at, ec] = std::from_chars(first, last, n);
    if (!r || ec != std::errc() || at != last || n < 1 || n > kProfileCount) {
        Log::warning(cat("Profile choice ", engine::quoted(path), " is not a number from 1 to ", kProfileCount,
                         r ? "" : cat(" (", r.problem, ")"), ": profile 1 is used"));
        return 1;
    }
    return n;
}

std::string GameManager::ProfileName(int profile) const {
    if (profile == profile_ && data_) return data_->NamePlayer.value_or("");
    // The main file, else the archive; a damaged one shows as no pilot here and is
    // dealt with when the profile is chosen.
    for (int which = 0; which < 2; ++which) {
        const std::string path = savePath(which, profile);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        try {
            return SaveDocument::readRecord(SaveDocument::readFile(path))->NamePlayer.value_or("");
        } catch (const std::exception&) {
            // the archive, if any, may still be whole
        }
    }
    return "";
}

bool GameManager::ChooseProfile(int profile) {
    if (profile < 1 || profile > kProfileCount) {
        Log::warning(cat("Profile ", profile, " does not exist: the profiles are 1 to ", kProfileCount));
        return false;
    }
    if (profile == profile_ || !data_ || !saveFilesRead_) return false;
    // What the pilot in use has not saved yet is saved before another record takes its place.
    if (saveProgress() == SaveOutcome::Failed) {
        Log::error(cat("Profile ", profile, " not chosen: profile ", profile_, " could not be saved"));
        return false;
    }
    const std::shared_ptr<Data> machine = data_;
    profile_ = profile;
    savingOff_.clear();  // a file the player may not open was the other profile's
    try {
        SaveDocument::writeFileAtomically(chosenProfilePath(), cat(profile, "\n"));
    } catch (const std::exception& e) {
        Log::error(cat("Profile choice not kept for the next run: ", e.what()));
    }
    auto fresh = std::make_shared<Data>();
    fresh->NewData();
    replaceData(fresh);
    const bool found = LoadData();
    keepSettings(*machine, *data_);
    // The playing time of this record goes on from what it saved, not from the start of the run.
    data_->gameTime_ = static_cast<float>(data_->gameTimeTotal_ - engine::Time::time() / 60.0);
    unsavedChange_ = nullptr;
    Log::info(cat("Profile ", profile, " chosen: ", found ? "its pilot " : "a new pilot ",
                  engine::quoted(data_->NamePlayer.value_or(""))));
    saveProgress();  // a new pilot is on the profile screen from now on
    return true;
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
        // The folder of a profile other than the first is made by its first save.
        std::filesystem::create_directories(GameManager::profileFolder(GameManager::profile()));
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

// Works in two passes over the reset catalogue: the first restores the purchase state of weapons
// that are not worn, the second fills the three slots from their saved keys. Without a saved list
// neither pass runs.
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
        // A weapon named by one of the three saved slot keys is left to the slot pass, which sets
        // its state itself. A slot without a value matches no weapon.
        if (!differs(_itemsDressedCentralIndex, s.key) || !differs(_itemsDressedExtremeIndex, s.key) ||
            !differs(_itemsDressedLateralIndex, s.key))
            continue;
        // A saved key the catalogue no longer knows is passed over. NotPurchased is not applied
        // either, so such an item keeps whatever state the reset gave it.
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
    // The order matches the log: central, extreme, lateral. Each entry refers to the record's own
    // slot, so removing a weapon through it changes the record.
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
            // Only a weapon of the slot's own kind is put on: a Lateral weapon's key saved as the
            // central one does not get past this test.
            if (item->Type() == s.kind) DressedPlayerInventory(item);
        } else if (s.slot && ((s.slot->Key() == key) == s.alreadyWhenSameKey)) {
            Log::info(cat(s.already, key));
        }
    }
}

// Bonuses have no slot keys, so a saved Dressed state is applied directly, and several bonuses can
// be active at once.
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

// At most one saved skin may end up worn, and the saved skin key decides which. If nothing fills
// the slot, a skin is asked for at the end.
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
                // With A and B both saved as Dressed and the key naming B, A drops to NotDressed
                // and B takes the slot. The loop variable is a reference, so the saved list is
                // corrected too.
                if (s.key != dressedKey) {
                    s.typePurchase = TypePurchase::NotDressed;
                } else {
                    _itemsDressedSkin = item;
                    Log::info(cat("        //ОДЕТЫЙ СКИН: ", s.key));
                }
            }
            // Comes after the correction above, so a skin that lost its Dressed state reaches the
            // catalogue as NotDressed.
            if (s.typePurchase != TypePurchase::NotPurchased) item->Storage(s.typePurchase);
        }
    }
    // Also reached when there was no saved list at all.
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

// Tries the main file, then the archive, then whatever can be salvaged from damaged ones. With a
// damaged main file and a good archive, the archive is loaded, the main file is kept aside and no
// salvage takes place.
bool GameManager::LoadData() {
    damagedFiles_.clear();
    // The main file's missing and error lines come before the archive is tried.
    bool loaded = loadFile(savePath(0), "Loading Data...", "No Data...", "Error Retrieving Data...") || LoadDataArhive();
    // A damaged file is kept under another name before any save can replace it.
    for (const DamagedFile& f : damagedFiles_) keepAside(f.path);
    // When both files are simply missing, damagedFiles_ is empty and this returns false.
    if (!loaded) loaded = loadFieldByField();
    // Set whatever the outcome, even when nothing was loaded.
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
        // The bytes of such a file were never read, so there is nothing to parse.
        if (!f.readable) continue;
        std::vector<std::string> problems;
        try {
            auto d = SaveDocument::readFieldByField(f.bytes, problems);
            // The strict comparison lets the earlier file win a tie: with 2 problems each the main
            // file is used, with 3 against 1 the archive.
            if (!best || problems.size() < bestProblems.size()) {
                best = d;
                bestProblems = std::move(problems);
                bestPath = f.path;
            }
        } catch (const std::exception&) {
            // no document at all: nothing to read from it
        }
    }
    // Covers no damaged file, none that could be read into memory, and none with a usable document
    // root.
    if (!best) return false;
    Log::warning(cat("Progress read field by field from ", engine::quoted(bestPath), ": ", bestProblems.size(),
                     " members kept their defaults"));
    for (const std::string& p : bestProblems) Log::warning(cat("    ", p));
    try {
        // Same order as in loadFile: the record becomes current first and is reconciled
        // afterwards.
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
