#pragma once
// The localisation service: the game's texts in English, Russian and Spanish.
//
// Tables are files in a folder (by default assets/l10n): "<code>.json" or
// "<part>.<code>.json", so the engine and the game can each keep their own table
// of a language (engine.ru.json, game.ru.json); all tables of one language are
// merged and a key may be given by only one of them. The format is TextTable's.
//
// Every table is read when the service starts, so a broken one is reported at
// once with its file and line. Changing to a language whose tables are broken
// loads the default language ("en") instead, and says so in the log.
//
// T(key) is the text for the key in the loaded language; a key that the loaded
// language does not have gives the key itself (and one warning per key).
//
// The service of the run is reached through Localization::instance(); the first
// one made on a thread registers itself for that thread and the registration ends
// with it. It stays a global: the language is the player's, shared by everything the
// game shows, and texts are looked up from deep inside drawing and data code.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/l10n/TextTable.h"

namespace engine {

class Localization {
public:
    static constexpr const char* kDefaultLanguage = "en";

    // Reads the tables of `folder` (empty: Assets::path("l10n")) and loads the default language.
    explicit Localization(std::string folder = "");
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The service of the run, or null while there is none.
    static Localization* instance();
    // A service exists and has at least one language.
    static bool available();

    std::string T(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // A text that names keys may have a twin for players on a touch screen, under
    // KEY/touch ("Tap the screen" for "Press any key"): that one when `touch` and the
    // language has it, else T(key).
    std::string T(const std::string& key, bool touch) const;
    static constexpr const char* kTouchSuffix = "/touch";
    // The same for the device a prompt speaks to: KEY/pad for a pad player ("Press a
    // button"), KEY/touch on a touch screen, else T(key).
    enum class Prompt { Keys, Pad, Touch };
    std::string T(const std::string& key, Prompt prompt) const;
    static constexpr const char* kPadSuffix = "/pad";
    // The twin's key for a prompt ("" for the keys: the key itself).
    static const char* suffix(Prompt prompt);
    // The language has a twin of the key for that prompt (never for the keys).
    bool hasTwin(const std::string& key, Prompt prompt) const {
        return prompt != Prompt::Keys && hasKey(key + suffix(prompt));
    }

    // Language codes that have tables, the default language first, the others in alphabetical order.
    const std::vector<std::string>& supportedLanguages() const { return supported_; }
    bool supports(const std::string& code) const;

    // Switches to a supported language ("ru", also "RU" or "ru_RU"). False, with
    // a warning and no change, for a language without tables. The notification is
    // raised when the loaded language is another one afterwards.
    bool changeLanguage(const std::string& code);
    // The language asked for last (the default language until then).
    const std::string& currentLanguage() const { return current_; }
    // The language whose texts are in use: the current one, or the default
    // language when the current one's tables are broken.
    const std::string& loadedLanguage() const { return loaded_; }
    const std::string& defaultLanguage() const { return default_; }

    // The first language of the platform's preferred locales as a code ("ru" for
    // ru_RU), empty when the platform names none.
    static std::string systemLanguage();
    // "ru_RU", "RU", "ru-RU" -> "ru".
    static std::string normalizeCode(const std::string& code);

    // Raised after a change of the loaded language, with the service itself.
    Event<Localization&>& languageChanged() { return languageChanged_; }

    // Reads every table again (after the files changed); keeps the current language when it still has tables.
    void reload();
    const std::string& folder() const { return folder_; }

private:
    void readTables();
    void use(const std::string& code);

    struct Language {
        TextTable table;
        bool broken = false;
    };

    std::string folder_;
    std::string default_ = kDefaultLanguage;
    std::string current_ = kDefaultLanguage;
    std::string loaded_ = kDefaultLanguage;
    std::vector<std::string> supported_;
    std::map<std::string, Language> languages_;
    const TextTable* texts_ = nullptr;
    mutable std::set<std::string> warned_;
    Event<Localization&> languageChanged_;
};

}  // namespace engine
