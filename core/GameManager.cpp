#include "core/GameManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "core/Data.h"
#include "core/SaveDocument.h"
#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/http/HttpClient.h"
#include "engine/platform/BrowserPage.h"

namespace game {

using engine::cat;
using engine::Log;

engine::SingletonSlot<GameManager> GameManager::slot_;

GameManager::State& GameManager::state(engine::World& world) { return world.service<State>(); }

GameManager::State& GameManager::state() { return state(engine::World::get()); }

GameManager::GameManager() : _chapters(defaultChapters()) {}

GameManager::~GameManager() = default;

GameManager::Replay GameManager::nextReplay(Replay r, int step) {
    const ChapterTable& table = chapters();
    int total = 0, index = 0;
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (static_cast<int>(c) < r.chapter) index += table[c].MaxLevels;
        total += table[c].MaxLevels;
    }
    if (total <= 0) return r;
    index = ((index + std::clamp(r.level, 0, 1 << 20) + step) % total + total) % total;
    Replay out = r;
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (index < table[c].MaxLevels) {
            out.chapter = static_cast<int>(c);
            out.level = index;
            return out;
        }
        index -= table[c].MaxLevels;
    }
    return out;
}

// --- hooks -----------------------------------------------------------------------

void GameManager::onCreate() {
    if (!slot_.claim(this)) return;  // a second manager: its object is gone already
    registered_ = true;
    world().dontDestroyOnLoad(&object());
    world().scenes().sceneLoaded().add(this, &GameManager::OnSceneLoaded);
    takeAuthoredCatalogue();
    season_ = Season::Summer;
    dateSeason_.reset();
    auto fresh = std::make_shared<Data>();
    data_ = fresh;
    fresh->NewData();
    freshProgress_ = progressText(*fresh);
    startRoutine(_Read_Date());
    // The player's choice wins over the date; said once, at start.
    seasonSetting(true);
    applySeason();
}

// The authored lists become the catalogue the store lists are cloned from; what
// is wrong in them is said once, with the list and the key.
void GameManager::takeAuthoredCatalogue() {
    // One filled list is enough to replace the whole catalogue; when all three are empty, one
    // given through setCatalogue stays.
    if (!_itemsWeapons.empty() || !_itemsBonuses.empty() || !_itemsSkins.empty()) {
        Catalogue c;
        for (const Item& i : _itemsWeapons) c.weapons.push_back(std::make_shared<Item>(i));
        for (const Item& i : _itemsBonuses) c.bonuses.push_back(std::make_shared<Item>(i));
        for (const Item& i : _itemsSkins) c.skins.push_back(std::make_shared<Item>(i));
        catalogue_ = std::move(c);
    }
    // Ties a list to its name for the log and to the kinds it may hold. The references point into
    // catalogue_, so the table is built after the assignment above.
    struct List {
        const char* name;
        const ItemList& items;
        bool (*fits)(TypeItem);
    };
    const List lists[] = {
        {"_itemsWeapons", catalogue_.weapons,
         [](TypeItem t) { return t == TypeItem::Central || t == TypeItem::Lateral || t == TypeItem::Extreme; }},
        {"_itemsBonuses", catalogue_.bonuses, [](TypeItem t) { return t == TypeItem::Passive || t == TypeItem::External; }},
        {"_itemsSkins", catalogue_.skins, [](TypeItem t) { return t == TypeItem::Skin; }},
    };
    for (const List& l : lists) {
        std::vector<std::string> seen;
        // These checks only log, and a wrong item stays in the catalogue. A key used three times
        // is reported twice; items without a key are not reported as duplicates as well.
        for (const ItemPtr& i : l.items) {
            if (i->Key().empty()) Log::error(cat("GameManager.", l.name, ": an item has no _key"));
            else if (std::find(seen.begin(), seen.end(), i->Key()) != seen.end())
                Log::error(cat("GameManager.", l.name, ": the key \"", i->Key(), "\" is used twice"));
            seen.push_back(i->Key());
            if (!l.fits(i->Type()))
                Log::error(cat("GameManager.", l.name, ": \"", i->Key(), "\" is of the kind ", typeItemName(i->Type()),
                               ", which does not belong in this list"));
        }
    }
    const bool standart = std::any_of(catalogue_.skins.begin(), catalogue_.skins.end(), [](const ItemPtr& i) {
        return i->Key() == "Standart" && i->Storage() != TypePurchase::NotPurchased;
    });
    if (!catalogue_.skins.empty() && !standart)
        Log::error("GameManager._itemsSkins: no owned skin with the key \"Standart\"; the player may wear no skin");
}

void GameManager::onStart() {
    // Polls every 2 seconds, so a joystick connected during play is noticed.
    invokeRepeating([this] { SetActiveJoystick(); }, 2.0f, 2.0f);
}

void GameManager::onDestroy() {
    if (!registered_) return;
    world().scenes().sceneLoaded().remove(this, &GameManager::OnSceneLoaded);
    slot_.release(this);
}

void GameManager::lateUpdate() {
    if (!data_) return;
    data_->gameTimeTotal_ = static_cast<float>(data_->gameTime_ + engine::Time::time() / 60.0);
    saveChangeWhenDue();
}

void GameManager::progressChanged(const Data& record, const char* what) {
    GameManager* gm = gameManager();
    if (!gm || gm->data_.get() != &record || gm->unsavedChange_) return;
    gm->unsavedChange_ = what;
}

void GameManager::saveChangeWhenDue() {
    if (!unsavedChange_ || !saveFilesRead_) return;
    const double now = engine::Time::unscaledTime();
    if (now - lastChangeSave_ < kChangeSaveSeconds) return;
    Log::info(cat("Saving after ", unsavedChange_));
    lastChangeSave_ = now;
    saveProgress();
}

// The fade steps once a frame after every late tick, so that what it decides is
// drawn in this frame's picture; the world picture is darkened before it is
// scaled up where it can be, else the interface pass draws it over the screen.
void GameManager::beforeDraw() {
    fadeDrawn_ = -1;
    if (!state(world()).loadingLevel) return;
    fadeDrawn_ = FadeStep(world().time().unscaledDeltaTime);
    services::fadePicture(fadeDrawn_);
    const float volume = data_ ? data_->SoundVolume : 0;
    services::setListenerVolume(volume > 0 ? (1 - state(world()).alpha) * volume : 0);
}

void GameManager::onGui() {
    if (fadeDrawn_ < 0 || services::fadeDrawnInPicture()) return;
    services::drawFadeOverlay(fadeDrawn_);
}

GameManager::SaveOutcome GameManager::saveProgress() {
    if (!saveFilesRead_) {
        // A window losing focus as it opens, or a quit in the first frames, asks for a save
        // while the record is still the fresh one: nothing is lost, so nothing is said.
        if (data_ && progressText(*data_) != freshProgress_)
            Log::warning("Progress not saved: the save files have not been read yet");
        return SaveOutcome::NotYetLoaded;
    }
    unsavedChange_ = nullptr;  // what a failed save lost is tried again with the next change
    if (!savingOff_.empty()) {
        Log::warning(cat("Progress not saved: ", savingOff_));
        return SaveOutcome::Off;
    }
    return data_ && data_->SetData() ? SaveOutcome::Saved : SaveOutcome::Failed;
}

std::string GameManager::progressText(const Data& d) {
    Data timeless = d;
    timeless.gameTimeTotal_ = 0;
    return SaveDocument::write(timeless, SaveEncoding::Utf8);
}

void GameManager::onApplicationPause(bool paused) {
    if (paused && data_) saveProgress();
}

void GameManager::onApplicationQuit() {
    // A save that fails at quit makes the run end with a failure code.
    if (const SaveOutcome o = data_ ? saveProgress() : SaveOutcome::Saved;
        o == SaveOutcome::Failed || o == SaveOutcome::Off) {
        Log::error("Progress not saved at quit: the run ends with exit code 1");
        engine::Application::setExitCode(1);
    }
}

void GameManager::replaceData(std::shared_ptr<Data> d) { data_ = std::move(d); }

void GameManager::keepSettings(const Data& from, Data& to) {
    to.SoundVolume = from.SoundVolume;
    to.languageName_ = from.languageName_;
    to.help_ = from.help_;
    to.OldScreenResolutions = from.OldScreenResolutions;
    to._ScreenResolutions = from._ScreenResolutions;
    to._ScreenResolutionIndex = from._ScreenResolutionIndex;
    to.FullScreen = from.FullScreen;
    to.SeasonChoice = from.SeasonChoice;
    to.ShakeAndFlashes = from.ShakeAndFlashes;
    to.TouchLayout = from.TouchLayout;
    services::setListenerVolume(to.SoundVolume);
    to.SetLanguage();
}

void GameManager::NewGame() {
    if (data_) NewGame(data_->difficulty);
}

void GameManager::NewGame(Difficulty chosen) {
    if (!data_) return;
    auto fresh = std::make_shared<Data>();
    fresh->NewData();
    keepSettings(*data_, *fresh);
    fresh->difficulty = chosen;  // the pilot's, not the machine's: chosen at each new game
    // The playing time of the new game counts from now, not from the start of the run.
    fresh->gameTime_ = static_cast<float>(-engine::Time::time() / 60.0);
    fresh->gameTimeTotal_ = 0;
    replaceData(fresh);
    Log::info(cat("New game: a fresh record; the settings and the controls are kept (profile ", profile_, ")"));
    Log::info(cat("Difficulty: ", difficulty::name(chosen)));
    saveProgress();
}

void GameManager::SetDifficulty(Difficulty chosen) {
    if (!data_ || data_->difficulty == chosen) return;
    data_->difficulty = chosen;
    Log::info(cat("Difficulty: ", difficulty::name(chosen)));
    saveProgress();
}

bool GameManager::RenamePilot(const std::string& typed) {
    if (!data_) return false;
    std::u32string name;
    for (char32_t c : engine::decodeUtf8(typed))
        if (c >= 0x20 && c != 0x7F) name.push_back(c);
    while (!name.empty() && name.front() == U' ') name.erase(name.begin());
    while (!name.empty() && name.back() == U' ') name.pop_back();
    if (name.size() > static_cast<std::size_t>(kNameLimit)) name.resize(static_cast<std::size_t>(kNameLimit));
    std::string out;
    for (char32_t c : name) engine::appendUtf8(out, c);
    if (out.empty() || out == data_->NamePlayer.value_or("")) return false;
    data_->NamePlayer = out;
    Log::info(cat("Pilot named ", engine::quoted(out)));
    saveProgress();
    return true;
}

void GameManager::SetActiveJoystick() {
    const auto names = services::joystickNames();
    state(world()).activeJoystick = std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); });
}

// --- scene changes -------------------------------------------------------------------

void GameManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    if (scene.name == "StartScane") startRoutine(StartGame());
    Log::info(cat("LOADED SCENE: ", scene.name));
    State& s = state(world());
    s.levelIsLoaded = true;
    s.sceneRequested = false;
    if (scene.name != "MainMenu") UpdateAchievements();
}

engine::Routine GameManager::StartGame() {
    co_await engine::WaitForPhysicsStep{};
    profile_ = readChosenProfile();
    if (profile_ != 1) Log::info(cat("Profile ", profile_, " (", profileFolder(profile_), ")"));
    if (LoadData()) applySavedScreen();
    unsavedChange_ = nullptr;  // what loading set in order is what the files hold
    co_await engine::WaitWhile{[] { return LoadingLevel(); }};
    // Development runs may start somewhere else than the main menu.
    LoadScane(engine::Application::setting("start_scene", "MainMenu"));
    co_await engine::NextFrame{};
}

void GameManager::applySavedScreen() {
    applySeason();
    // Full screen comes back as it was left (a browser's page goes full screen only at a tap).
    if (data_->FullScreen && !services::fullScreen() && !engine::browser::inPage()) {
        services::setFullScreen(true);
        Log::info("Full screen as in the last run");
    }
    const auto saved = data_->OldScreenResolutions;
    if (saved.x <= 0 || saved.y <= 0) return;  // no size saved yet
    if (!state(world()).restoreSavedScreen) {
        Log::info(cat("Saved screen ", saved.x, " x ", saved.y, " not applied: the window size was given"));
        return;
    }
    services::restoreScreen(saved.x, saved.y);
}

// The scene shows and its buttons answer while it fades in, so a button pressed then (a
// quick tap on Play as the menu appears) turns the fade round from where it is, as Quit
// does; only a request during the fade to black, or before the scene has loaded, is dropped.
bool GameManager::sceneChangeTakesRequests() {
    const State& s = state();
    return !s.loadingLevel || (!s.fadeOut && s.levelIsLoaded && !s.sceneRequested);
}

void GameManager::LoadScane(const std::string& nameScane) {
    if (!sceneChangeTakesRequests()) return;
    State& s = state();
    s.toNameScane = nameScane;
    if (s.loadingLevel) s.levelIsLoaded = false;  // turned round: fade in again only after the new load
    s.fadeOut = true;
    s.loadingLevel = true;
    Log::info(cat("LOADING SCANE: ", nameScane));
}

void GameManager::ReloadScane() {
    if (!sceneChangeTakesRequests()) return;
    State& s = state();
    if (s.toNameScane.empty()) {
        Log::warning("ReloadScane: no scene has been loaded yet, nothing to reload");
        return;
    }
    if (s.loadingLevel) s.levelIsLoaded = false;
    s.fadeOut = true;
    s.loadingLevel = true;
}

void GameManager::Quit() {
    State& s = state();
    s.toNameScane = "Quit";
    s.fadeOut = true;
    s.loadingLevel = true;
}

float GameManager::FadeStep(float dt) {
    engine::World* current = engine::World::current();
    if (!current) return 0;  // no world, no scene change
    engine::World& w = *current;
    State& s = state(w);
    if (!s.loadingLevel) return 0;
    float opacity = s.drawOpacity;
    if (s.fadeOut) {
        s.alpha = std::clamp(s.alpha + dt * fadespeed, 0.0f, 1.0f);
        if (s.alpha == 1.0f) {
            if (s.toNameScane != "Quit") {
                s.fadeOut = false;
                s.sceneRequested = true;
                w.scenes().loadScene(s.toNameScane);
            } else {
                engine::Application::quit();
            }
        }
        opacity = s.alpha;  // rising to black; exactly 1 once the load is asked for
    } else if (s.levelIsLoaded) {
        s.alpha = std::clamp(s.alpha - dt * fadespeed, 0.0f, 1.0f);
        if (s.alpha == 0.0f) {
            s.levelIsLoaded = false;
            s.loadingLevel = false;
        }
        opacity = s.alpha;
    } else if (s.sceneRequested) {
        // The load was carried out at the end of the last frame; without a loaded
        // notification it failed, and the screen comes back rather than staying black.
        if (!w.scenes().loadPending()) {
            Log::warning(cat("Scene \"", s.toNameScane, "\" did not load; fading back to the current scene"));
            s.sceneRequested = false;
            s.levelIsLoaded = true;
        }
    }
    s.drawOpacity = opacity;
    return opacity;
}

// --- the date and the season ------------------------------------------------------------

std::optional<Season> seasonOfMonth(int month) {
    switch (month) {
        case 12: case 1: case 2: return Season::Winter;
        case 3: case 4: case 5: return Season::Spring;
        case 6: case 7: case 8: return Season::Summer;
        case 9: case 10: case 11: return Season::Autumn;
        default: return std::nullopt;
    }
}

// Takes the text between the first two slashes, or up to the end when there is only one. "a/ +7
// /b" gives 7, while "a/7x/b" gives nothing. The range is not checked here: 13 is returned as 13,
// and seasonOfMonth turns it down.
std::optional<int> monthOfDateAnswer(const std::string& answer) {
    const auto first = answer.find('/');
    if (first == std::string::npos) return std::nullopt;
    const auto second = answer.find('/', first + 1);
    std::string_view part(answer.data() + first + 1,
                          (second == std::string::npos ? answer.size() : second) - first - 1);
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!part.empty() && ws(part.front())) part.remove_prefix(1);
    while (!part.empty() && ws(part.back())) part.remove_suffix(1);
    // std::from_chars does not accept a leading plus, so it is removed by hand.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    int month = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), month);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return month;
}

std::optional<Season> seasonOfName(std::string_view name) {
    static constexpr std::pair<std::string_view, Season> names[] = {
        {"winter", Season::Winter}, {"spring", Season::Spring}, {"summer", Season::Summer}, {"autumn", Season::Autumn}};
    std::string lower(name);
    // The cast is needed because std::tolower is undefined for negative char values other than
    // EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [n, s] : names)
        if (lower == n) return s;
    return std::nullopt;
}

// A missing or empty setting returns nothing without a log line.
std::optional<Season> GameManager::seasonSetting(bool say) {
    const auto value = engine::Application::setting("season");
    if (!value || value->empty()) return std::nullopt;
    const auto s = seasonOfName(*value);
    if (say && s) Log::info(cat("Season ", seasonName(*s), " chosen by the setting season"));
    if (say && !s)
        Log::warning(cat("Setting season=", engine::quoted(*value),
                         " is not winter, spring, summer or autumn; the date chooses the season"));
    return s;
}

engine::Routine GameManager::_Read_Date() {
    std::string address = engine::Application::setting("date_service", "");
    int month = 0;
    if (address.empty()) {
        // No service configured: the device's own date.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        month = local.tm_mon + 1;
    } else {
        while (!address.empty() && address.back() == '/') address.pop_back();
        auto request = engine::HttpClient::shared().get(address + "/!_Day.php");
        engine::HttpRequest* pending = request.get();  // `request` keeps it alive
        co_await engine::WaitUntil{[pending] { return pending->finished(); }};
        if (!request->ok()) {
            Log::warning(cat("Date service ", engine::quoted(request->url()), ": ", engine::quoted(request->error())));
            co_return;
        }
        const auto m = monthOfDateAnswer(request->body());
        if (!m) {
            Log::warning(cat("Date service answer has no month: ", engine::quoted(request->body())));
            co_return;
        }
        month = *m;
    }
    if (const auto s = seasonOfMonth(month)) dateSeason_ = *s;
    Log::info(cat("ReadDate = ", seasonName(dateSeason_.value_or(season_)), "/", month));
    applySeason();
}

void GameManager::applySeason() {
    std::optional<Season> chosen;
    if (data_ && !data_->SeasonChoice.empty()) chosen = seasonOfName(data_->SeasonChoice);
    if (!chosen) chosen = seasonSetting(false);
    const Season now = chosen.value_or(dateSeason_.value_or(Season::Summer));
    if (now == season_) return;
    season_ = now;
    state(world()).seasonChanged.raise(now);
}

void GameManager::SetSeasonChoice(const std::string& choice) {
    if (!data_) return;
    if (!choice.empty() && !seasonOfName(choice)) {
        Log::warning(cat("Season choice ", engine::quoted(choice), " is not winter, spring, summer or autumn"));
        return;
    }
    data_->SeasonChoice = choice;
    applySeason();
    Log::info(cat("Season choice: ", choice.empty() ? std::string("by the date") : choice, ", the season is ",
                  seasonName(season_)));
}

}  // namespace game
