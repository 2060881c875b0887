// The chapter table: read from assets/chapters.json, checked field by field.
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace game {

using engine::cat;
using Json = nlohmann::json;

namespace {

// More levels than any chapter could be played through; a bigger number is a typing mistake.
constexpr int kMaxLevelsOfAChapter = 1000;

// Turns a JSON value into one line for an error message. Text over 60 bytes is cut to its first 57
// plus three dots, so a dump of 200 bytes takes up 60.
std::string shown(const Json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace

// All or nothing: one wrong field makes the result an empty table, yet the loop still goes through
// every chapter, so a single run reports all the mistakes.
GameManager::ChapterTable GameManager::readChapters(const std::string& text, const std::string& file,
                                                    std::vector<std::string>& errors) {
    // The caller's list may already hold entries, so success is judged by whether it grew, not by
    // whether it is empty.
    const std::size_t before = errors.size();
    Json doc;
    try {
        // The last two arguments keep parse errors as exceptions, caught below, and let the file
        // contain comments.
        doc = Json::parse(text, nullptr, true, true);
    } catch (const Json::exception& e) {
        errors.push_back(file + ": not valid JSON: " + e.what());
        return {};
    }
    const auto list = doc.is_object() ? doc.find("chapters") : doc.end();
    if (list == doc.end() || !list->is_array() || list->empty()) {
        errors.push_back(file + ": expected {\"chapters\": [CHAPTER, ...]} with at least one chapter");
        return {};
    }
    ChapterTable table;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& c = (*list)[i];
        const std::string where = cat(file, ": chapter ", i + 1);
        if (!c.is_object()) {
            errors.push_back(cat(where, ": expected an object of fields, got ", shown(c)));
            continue;
        }
        Chapter chapter;
        // An optional field may be missing, which leaves the member's default, or empty; a
        // required one may be neither. A value of another type is an error in both cases.
        const auto text = [&](const char* field, std::string& out, bool required) {
            const auto f = c.find(field);
            if (f == c.end()) {
                if (required) errors.push_back(cat(where, ", field \"", field, "\": missing"));
            } else if (!f->is_string() || (required && f->get_ref<const std::string&>().empty())) {
                errors.push_back(cat(where, ", field \"", field, "\": expected a ", required ? "non-empty " : "",
                                     "text, got ", shown(*f)));
            } else {
                out = f->get<std::string>();
            }
        };
        text("ScaneName", chapter.ScaneName, true);
        text("ScreencaverName", chapter.ScreencaverName, false);
        text("Name", chapter.Name, true);
        text("Discription", chapter.Discription, true);
        const auto levels = c.find("MaxLevels");
        if (levels == c.end()) {
            // The type is tested first because get would throw on a text; 3.0 is refused too,
            // being a float. Comparing as long long catches 3000000000 before it is narrowed to
            // int.
            errors.push_back(cat(where, ", field \"MaxLevels\": missing"));
        } else if (!levels->is_number_integer() || levels->get<long long>() < 1 ||
                   levels->get<long long>() > kMaxLevelsOfAChapter) {
            errors.push_back(cat(where, ", field \"MaxLevels\": expected a whole number from 1 to ",
                                 kMaxLevelsOfAChapter, ", got ", shown(*levels)));
        } else {
            chapter.MaxLevels = levels->get<int>();
        }
        // Without this a misspelt optional field would go unnoticed, since its absence is no
        // error.
        for (const auto& [key, value] : c.items())
            if (key != "ScaneName" && key != "ScreencaverName" && key != "MaxLevels" && key != "Name" &&
                key != "Discription")
                errors.push_back(cat(where, ": unknown field \"", key, "\""));
        table.push_back(std::move(chapter));
    }
    if (errors.size() != before) return {};
    return table;
}

// Each assets folder is read once. A failed read is kept as an empty table, so its errors are
// logged once and the file is not tried again. The reference stays good because map entries don't
// move and none is erased here.
const GameManager::ChapterTable& GameManager::defaultChapters() {
    // Tests and tools may point the assets setting at another folder: one table a folder.
    static std::mutex guard;
    static std::map<std::string, ChapterTable> tables;
    const std::lock_guard<std::mutex> lock(guard);
    const std::string root = engine::Assets::root();
    if (const auto at = tables.find(root); at != tables.end()) return at->second;
    const std::string file = "chapters.json";
    std::vector<std::string> errors;
    ChapterTable table;
    if (const engine::FileRead read = engine::readWholeFile(engine::Assets::path(file)))
        table = readChapters(read.bytes, file, errors);
    else
        errors.push_back(read.error(file));
    for (const std::string& e : errors) engine::Log::error(e);
    return tables.emplace(root, std::move(table)).first->second;
}

// The live game manager's own table comes first; the one from the assets folder serves when there
// is no manager.
const GameManager::ChapterTable& GameManager::chapters() {
    return gameManager() ? gameManager()->Chapters() : defaultChapters();
}

}  // namespace game
