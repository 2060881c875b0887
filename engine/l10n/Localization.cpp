/*
 * Keeps the texts of each language by code and serves lookups from one table at a time.
 * readTables() fills languages_ and supported_ from the folder, then use() points texts_ at a
 * table inside languages_, which T() and hasKey() read. The order matters: readTables() destroys
 * the tables texts_ points into, so a use() has to follow it before any lookup. changeLanguage()
 * and reload() compare loaded_ before and after, and raise the event only when it differs.
 */
#include "engine/l10n/Localization.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
thread_local Localization* g_instance = nullptr;
}

Localization::Localization(std::string folder) : folder_(folder.empty() ? Assets::path("l10n") : std::move(folder)) {
    if (!g_instance) g_instance = this;
    readTables();
    use(default_);
}

// Only the registered service clears the pointer. Another one still alive on the thread is not put
// in its place, so instance() is null until a new one is made.
Localization::~Localization() {
    if (g_instance == this) g_instance = nullptr;
}

Localization* Localization::instance() { return g_instance; }

bool Localization::available() { return g_instance && !g_instance->supported_.empty(); }

// Cuts at the first separator and lowers the rest: "ru_RU.UTF-8" gives "ru", "_x" gives "". The
// cast is needed because tolower is undefined for negative char values.
std::string Localization::normalizeCode(const std::string& code) {
    std::string out;
    for (char c : code) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

void Localization::readTables() {
    languages_.clear();
    supported_.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) Log::error(cat("Localisation: the folder ", folder_, " cannot be read: ", ec.message()));
    // Directory order is unspecified; sorting fixes which of two files sharing a key is reported.
    std::sort(files.begin(), files.end());

    for (const auto& f : files) {
        const std::string stem = f.stem().string();
        const auto dot = stem.rfind('.');
        const std::string code = dot == std::string::npos ? stem : stem.substr(dot + 1);
        // Lookups use normalised codes, so "RU.json" could never be found under its own name.
        if (code.empty() || normalizeCode(code) != code) {
            Log::warning(cat("Localisation: ", f.string(), " is not named <code>.json or <part>.<code>.json; skipped"));
            continue;
        }
        // The entry is made before loading, so a language with broken tables still counts as
        // supported, and use() handles the fallback.
        Language& lang = languages_[code];
        if (lang.broken) continue;
        std::string error;
        if (!TextTable::load(f.string(), lang.table, error)) {
            lang.broken = true;
            Log::error(cat("Localisation: broken table ", error));
        }
    }
    for (auto& [code, lang] : languages_) supported_.push_back(code);
    // The map is already alphabetical; a stable partition moves only the default: de, en, ru
    // becomes en, de, ru.
    std::stable_partition(supported_.begin(), supported_.end(), [&](const std::string& c) { return c == default_; });
    if (!languages_.count(default_))
        Log::error(cat("Localisation: no table for the default language \"", default_, "\" in ", folder_));
}

namespace {
// A browser page's own notices speak the interface's language (web/index.html).
void tellPage([[maybe_unused]] const std::string& code) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ Module.gameLanguage = UTF8ToString($0); if (Module.onGameLanguage) Module.onGameLanguage(); }, code.c_str());
#endif
}
}  // namespace

void Localization::use(const std::string& code) {
    static const TextTable kEmpty;
    auto it = languages_.find(code);
    if (it != languages_.end() && !it->second.broken) {
        loaded_ = code;
        texts_ = &it->second.table;
        tellPage(loaded_);
        return;
    }
    if (it != languages_.end() && code != default_)
        Log::error(cat("Localisation: the tables of \"", code, "\" are broken; the texts fall back to \"", default_,
                       "\""));
    loaded_ = default_;
    auto def = languages_.find(default_);
    // Without a usable default table the static empty one stands in, so texts_ is never null after
    // use() and T() returns keys.
    texts_ = def != languages_.end() && !def->second.broken ? &def->second.table : &kEmpty;
    tellPage(loaded_);
}

bool Localization::supports(const std::string& code) const {
    return languages_.count(normalizeCode(code)) > 0;
}

bool Localization::changeLanguage(const std::string& code) {
    const std::string c = normalizeCode(code);
    if (!languages_.count(c)) {
        Log::warning(cat("Localisation: the language \"", code, "\" is not supported"));
        return false;
    }
    const std::string before = loaded_;
    // Kept even when the tables are broken: asking for such a "ru" under "en" leaves current_ "ru"
    // and loaded_ "en", raises nothing and returns true. A later reload() then tries "ru" again.
    current_ = c;
    use(c);
    if (loaded_ != before) languageChanged_.raise(*this);
    return true;
}

std::string Localization::T(const std::string& key, bool touch) const {
    // Asking hasKey() first keeps a missing twin from being logged as a missing text.
    if (touch)
        if (const std::string twin = key + kTouchSuffix; hasKey(twin)) return T(twin);
    return T(key);
}

std::string Localization::T(const std::string& key, Prompt prompt) const {
    return hasTwin(key, prompt) ? T(key + suffix(prompt)) : T(key);
}

const char* Localization::suffix(Prompt prompt) {
    switch (prompt) {
    case Prompt::Pad: return kPadSuffix;
    case Prompt::Touch: return kTouchSuffix;
    case Prompt::Keys: break;
    }
    return "";
}

std::string Localization::T(const std::string& key) const {
    if (texts_) {
        auto it = texts_->texts.find(key);
        if (it != texts_->texts.end()) return it->second;
    }
    // The set remembers language and key together, so the same key can warn once in each language.
    if (warned_.insert(loaded_ + '\n' + key).second)
        Log::warning(cat("Localisation: no text for the key \"", key, "\" in \"", loaded_, "\""));
    return key;
}

bool Localization::hasKey(const std::string& key) const { return texts_ && texts_->texts.count(key) > 0; }

std::string Localization::systemLanguage() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // normalizeCode() makes a copy, so the code outlives the list freed next.
        if (locales[0].language) code = normalizeCode(locales[0].language);
        SDL_free(locales);
    }
    if (code == "c" || code == "posix") code.clear();  // the plain C locale names no language
    return code;
}

void Localization::reload() {
    const std::string before = loaded_;
    readTables();
    use(languages_.count(current_) ? current_ : default_);
    // A language whose files are gone is forgotten, so current_ names one with tables again, if
    // the default has any.
    if (!languages_.count(current_)) current_ = default_;
    if (loaded_ != before) languageChanged_.raise(*this);
}

}  // namespace engine
