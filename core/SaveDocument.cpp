#include "core/SaveDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "core/Difficulty.h"
#include "engine/core/FileReader.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Log.h"

namespace game {

namespace {

using Data = GameManager::Data;
using SaveItem = GameManager::SaveItem;

// --- writing -------------------------------------------------------------------

struct StringWriter : pugi::xml_writer {
    std::string out;
    // The printer may deliver the document in several pieces, so each call appends.
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void addText(pugi::xml_node parent, const char* name, const std::optional<std::string>& text) {
    if (!text) return;  // an absent text has no element
    pugi::xml_node n = parent.append_child(name);
    // An empty text still leaves an empty element, which reads back as an empty string. That keeps
    // it distinct from an absent text, which reads back as no value.
    if (!text->empty()) n.append_child(pugi::node_pcdata).set_value(text->c_str());
}

void addValue(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
}

void addInt(pugi::xml_node parent, const char* name, int v) { addValue(parent, name, std::to_string(v)); }

void addItems(pugi::xml_node parent, const char* name, const Data::SaveItems& items) {
    // A null list has no element, while an empty list has an empty one, so the two remain
    // different after reading.
    if (!items) return;
    pugi::xml_node list = parent.append_child(name);
    for (const SaveItem& s : *items) {
        pugi::xml_node e = list.append_child("SaveItem");
        addText(e, "key", s.key);
        addValue(e, "typePurchase", typePurchaseName(s.typePurchase));
    }
}

void addFloat(pugi::xml_node parent, const char* name, float v) { addValue(parent, name, SaveDocument::formatFloat(v)); }

// Saves written before the record kept whether the game is finished said so by the
// chapter alone: the game had three chapters, and activeChapter 3 meant "won".
constexpr int kChaptersOfOlderSaves = 3;
bool finishedByOlderSaves(const Data& d) { return d.activeChapter() >= kChaptersOfOlderSaves; }

// The members kept since the achievements screen, after the older ones; each only
// when it differs from its default, as a save without it reads it.
void addStatistics(pugi::xml_node root, const Data& d) {
    if (d.NumberOfShots != 0) addInt(root, "NumberOfShots", d.NumberOfShots);
    if (d.NumberOfHits != 0) addInt(root, "NumberOfHits", d.NumberOfHits);
    if (d.NumberOfLevelsWon != 0) addInt(root, "NumberOfLevelsWon", d.NumberOfLevelsWon);
    if (!d.BestResults.empty()) {
        pugi::xml_node list = root.append_child("BestResults");
        for (const Data::LevelBest& b : d.BestResults) {
            pugi::xml_node e = list.append_child("LevelBest");
            addInt(e, "chapter", b.chapter);
            addInt(e, "level", b.level);
            addFloat(e, "seconds", b.seconds);
            addInt(e, "score", b.score);
        }
    }
    if (!d.AchievementDays.empty()) {
        pugi::xml_node list = root.append_child("AchievementDays");
        for (const Data::AchievementDay& a : d.AchievementDays) {
            pugi::xml_node e = list.append_child("AchievementDay");
            addText(e, "name", a.name);
            addText(e, "date", a.date);
        }
    }
    if (d.FullScreen) addValue(root, "FullScreen", "true");
    if (!d.SeasonChoice.empty()) addText(root, "SeasonChoice", d.SeasonChoice);
    if (!d.TouchLayout.empty()) addText(root, "TouchLayout", d.TouchLayout);
    if (d.difficulty != Difficulty::Normal) addText(root, "Difficulty", difficulty::name(d.difficulty));
    // Only where a save without it would read otherwise: a game of more chapters than
    // three, in its fourth or later (or one finished before its fourth).
    if (d.FinishGame() != finishedByOlderSaves(d)) addValue(root, "GameFinished", d.FinishGame() ? "true" : "false");
}

// UTF-8 to UTF-16 big-endian; a broken sequence becomes U+FFFD.
std::string toUtf16BigEndian(std::string_view in) {
    std::string out;
    // Two output bytes per input byte is the worst case: ASCII doubles, and a four-byte sequence
    // becomes two units, again four bytes. The buffer therefore does not grow while converting.
    out.reserve(in.size() * 2 + 2);
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
        out.push_back(static_cast<char>(u & 0xFF));
    };
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        // Replacement character and a length of one byte are the starting assumption; only a
        // sequence that passes all the checks changes the length. After a broken one, reading
        // resumes at the next byte, so a cut-off E2 82 gives two U+FFFD.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            std::size_t need = 0;
            std::uint32_t min = 0;
            // The lead byte gives the number of continuation bytes, its own payload bits and the
            // smallest code point allowed at that length. A stray continuation byte matches none
            // of these patterns, so need stays 0 and it is rejected below.
            if ((b & 0xE0) == 0xC0) need = 1, cp = b & 0x1F, min = 0x80;
            else if ((b & 0xF0) == 0xE0) need = 2, cp = b & 0x0F, min = 0x800;
            else if ((b & 0xF8) == 0xF0) need = 3, cp = b & 0x07, min = 0x10000;
            // The index of the last continuation byte must lie inside the input, so a sequence cut
            // off at the end is not read past it.
            bool ok = need > 0 && i + need < in.size();
            for (std::size_t k = 1; ok && k <= need; ++k) {
                // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to
                // 0x82 to 0x20AC, which is then written as the bytes 20 AC.
                const auto c = static_cast<unsigned char>(in[i + k]);
                if ((c & 0xC0) != 0x80) ok = false;
                else cp = (cp << 6) | (c & 0x3F);
            }
            // Refuses overlong forms, values beyond Unicode and lone surrogates. C0 80, for
            // example, decodes to 0, below the minimum of 0x80 for two bytes.
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
            if (ok) len = need + 1;
            else cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair of ten bits each. U+1F600 leaves
            // 0xF600, whose upper bits 0x3D give D83D and whose lower bits 0x200 give DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
        i += len;
    }
    return out;
}

// --- reading -------------------------------------------------------------------

std::string_view trimXml(std::string_view s) {
    // Just the four characters XML counts as white space, independent of the locale. The result is
    // a view into the caller's string, which must outlive it.
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The noreturn attribute matters to callers such as readBool, which end in this call without
// returning a value.
[[noreturn]] void fail(const std::string& what) { throw SaveError(what); }

// Joins the text and CDATA pieces, since a comment can split one text into several nodes. White
// space is kept here; the number, boolean and state readers trim it themselves. An element without
// content gives an empty string.
std::string readText(pugi::xml_node n) {
    std::string out;
    for (pugi::xml_node c : n.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element) fail(std::string("element <") + n.name() + "> holds elements where a text belongs");
    }
    return out;
}

int readInt(pugi::xml_node n) {
    const std::string text = readText(n);
    std::string_view s = trimXml(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Parsed in 64 bits and then checked against the int range, so 2147483648 is refused instead
    // of wrapping. The end pointer must reach the end of the text, which turns down input such as
    // "12x".
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        fail(std::string("<") + n.name() + "> is not a 32-bit integer: " + engine::quoted(text));
    return static_cast<int>(v);
}

float readFloat(pugi::xml_node n) {
    const std::string text = readText(n);
    std::string_view s = trimXml(text);
    // The spellings formatFloat writes for values that are not finite are matched first, so such
    // values survive a save and a load.
    if (s == "INF" || s == "+INF") return std::numeric_limits<float>::infinity();
    if (s == "-INF") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    // from_chars does not accept a leading plus sign, so it is removed beforehand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        fail(std::string("<") + n.name() + "> is not a number: " + engine::quoted(text));
    return v;
}

// Accepts the four XML Schema spellings, in lower case only; any other text, an empty one
// included, is an error.
bool readBool(pugi::xml_node n) {
    const std::string text = readText(n);
    const std::string_view s = trimXml(text);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    fail(std::string("<") + n.name() + "> is not true or false: " + engine::quoted(text));
}

Difficulty readDifficulty(pugi::xml_node n) {
    const std::string text = readText(n);
    if (const auto d = difficulty::named(trimXml(text))) return *d;
    fail(std::string("<") + n.name() + "> is not Easy, Normal or Hard: " + engine::quoted(text));
}

// A list of saved items. Read field by field (`problems` given), an item that
// cannot be read is left out and named there; else it makes the document unreadable.
Data::SaveItems readItems(pugi::xml_node n, std::vector<std::string>* problems) {
    // The list exists even when no item is found, so an empty element yields an empty list and not
    // null.
    auto items = std::make_shared<std::vector<SaveItem>>();
    std::size_t index = 0;
    for (pugi::xml_node e : n.children()) {
        if (e.type() != pugi::node_element || std::strcmp(e.name(), "SaveItem") != 0) continue;
        // A child element that is absent leaves its default: an empty key or NotPurchased. Child
        // elements with other names are ignored.
        SaveItem s;
        try {
            for (pugi::xml_node f : e.children()) {
                if (f.type() != pugi::node_element) continue;
                if (std::strcmp(f.name(), "key") == 0) {
                    s.key = readText(f);
                } else if (std::strcmp(f.name(), "typePurchase") == 0) {
                    const std::string text = readText(f);
                    const auto p = parseTypePurchase(trimXml(text));
                    if (!p) fail("<typePurchase> is not a purchase state: " + engine::quoted(text));
                    s.typePurchase = *p;
                }
            }
            // Reached only if both fields could be read, so a half-read item does not enter the
            // list.
            items->push_back(std::move(s));
        } catch (const SaveError& err) {
            if (!problems) throw;
            problems->push_back(std::string("<") + n.name() + "> item " + std::to_string(index) + ": " + err.what());
        }
        // Counts items that failed as well, so the number in a problem message is the item's
        // position in the document, starting at 0.
        ++index;
    }
    return items;
}

// A list of records of the newer members: each element named `item` is read by
// `one`; read field by field (`problems` given), one that cannot be read is left
// out and named there, else it makes the document unreadable.
template <class T, class ReadOne>
std::vector<T> readList(pugi::xml_node n, const char* item, std::vector<std::string>* problems, ReadOne one) {
    std::vector<T> out;
    std::size_t index = 0;
    for (pugi::xml_node e : n.children()) {
        if (e.type() != pugi::node_element || std::strcmp(e.name(), item) != 0) continue;
        try {
            T v;
            for (pugi::xml_node f : e.children())
                if (f.type() == pugi::node_element) one(v, std::string_view(f.name()), f);
            out.push_back(std::move(v));
        } catch (const SaveError& err) {
            if (!problems) throw;
            problems->push_back(std::string("<") + n.name() + "> item " + std::to_string(index) + ": " + err.what());
        }
        ++index;
    }
    return out;
}

std::vector<Data::LevelBest> readBestResults(pugi::xml_node n, std::vector<std::string>* problems) {
    return readList<Data::LevelBest>(n, "LevelBest", problems, [](Data::LevelBest& b, std::string_view f, pugi::xml_node e) {
        if (f == "chapter") b.chapter = readInt(e);
        else if (f == "level") b.level = readInt(e);
        else if (f == "seconds") b.seconds = readFloat(e);
        else if (f == "score") b.score = readInt(e);
    });
}

std::vector<Data::AchievementDay> readAchievementDays(pugi::xml_node n, std::vector<std::string>* problems) {
    return readList<Data::AchievementDay>(n, "AchievementDay", problems,
                                          [](Data::AchievementDay& a, std::string_view f, pugi::xml_node e) {
                                              if (f == "name") a.name = readText(e);
                                              else if (f == "date") a.date = readText(e);
                                          });
}

// Members every save of the game writes: values that cannot be absent. A
// document without one of them is not a whole record.
constexpr const char* kRequiredMembers[] = {
    "OldScreenResolutions", "SoundVolume",      "NumberOfDamage", "Help",          "NumberOfVisits",
    "PlayerHealth",         "PlayerScore",      "PlayerLevel",    "PlayerExperience", "NextPlayerExperience",
    "NumberOfKills",        "NumberOfDeaths",   "GameTime",       "activeChapter", "activeLevel",
};

}  // namespace

// The shortest text that reads back as the same float, such as "0.1" for 0.1f, with a point as the
// decimal sign in every locale. to_chars adds no terminator, so the string is built from the end
// pointer.
std::string SaveDocument::formatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string SaveDocument::write(const Data& d, SaveEncoding encoding) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = encoding == SaveEncoding::Utf8 ? "utf-8" : "unicodeFFFE";
    pugi::xml_node root = doc.append_child("Data");
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";

    pugi::xml_node res = root.append_child("OldScreenResolutions");
    addInt(res, "x", d.OldScreenResolutions.x);
    addInt(res, "y", d.OldScreenResolutions.y);
    addValue(root, "SoundVolume", formatFloat(d.SoundVolume));
    addText(root, "NamePlayer", d.NamePlayer);
    addItems(root, "_itemsStoreWeaponsSave", d._itemsStoreWeaponsSave);
    addItems(root, "_itemsStoreBonusesSave", d._itemsStoreBonusesSave);
    addItems(root, "_itemsStoreSkinsSave", d._itemsStoreSkinsSave);
    addText(root, "_itemsDressedSkinIndex", d._itemsDressedSkinIndex);
    addText(root, "_itemsDressedCentralIndex", d._itemsDressedCentralIndex);
    addText(root, "_itemsDressedLateralIndex", d._itemsDressedLateralIndex);
    addText(root, "_itemsDressedExtremeIndex", d._itemsDressedExtremeIndex);
    addInt(root, "NumberOfDamage", d.NumberOfDamage);
    addValue(root, "Help", d.Help() ? "true" : "false");
    addText(root, "LanguageName", d.LanguageName());
    addInt(root, "NumberOfVisits", d.NumberOfVisits());
    addInt(root, "PlayerHealth", d.PlayerHealth());
    addInt(root, "PlayerScore", d.PlayerScore());
    addInt(root, "PlayerLevel", d.PlayerLevel());
    addInt(root, "PlayerExperience", d.PlayerExperience());
    addInt(root, "NextPlayerExperience", d.NextPlayerExperience());
    addInt(root, "NumberOfKills", d.NumberOfKills());
    addInt(root, "NumberOfDeaths", d.NumberOfDeaths());
    addValue(root, "GameTime", formatFloat(d.GameTime()));
    addInt(root, "activeChapter", d.activeChapter());
    addInt(root, "activeLevel", d.activeLevel());
    addValue(root, "ShakeAndFlashes", d.ShakeAndFlashes ? "true" : "false");
    addStatistics(root, d);

    StringWriter w;
    doc.save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
    if (!w.out.empty() && w.out.back() == '\n') w.out.pop_back();  // the document ends with its root's end tag
    if (encoding == SaveEncoding::Utf8) return w.out;
    return std::string("\xFE\xFF", 2) + toUtf16BigEndian(w.out);
}

// Reads the document. With `problems` null a member that cannot be read makes the
// whole document unreadable; else it keeps the constructor's value and is named in
// `problems` (read field by field). `missing` receives the required members that
// have no element.
std::shared_ptr<Data> SaveDocument::readDocument(const void* bytes, std::size_t size, std::vector<std::string>* problems,
                                                 std::vector<std::string>& missing) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (size > SaveDocument::kMaxFileSize) fail("the document is larger than 4 MiB");
    pugi::xml_encoding enc = pugi::encoding_utf16_be;
    std::size_t skip = 0;
    if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) skip = 2;
    else if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) enc = pugi::encoding_utf16_le, skip = 2;
    else if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) enc = pugi::encoding_utf8, skip = 3;

    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(p + skip, size - skip, pugi::parse_default | pugi::parse_ws_pcdata, enc);
    if (!r) fail(std::string("not a valid document: ") + r.description() + " at offset " + std::to_string(r.offset));
    pugi::xml_node root;
    for (pugi::xml_node n : doc.children()) {
        if (n.type() != pugi::node_element) continue;
        if (root) fail("the document has more than one root element");
        root = n;
    }
    if (!root || std::strcmp(root.name(), "Data") != 0)
        fail(std::string("the root element is <") + (root ? root.name() : "") + ">, not <Data>");

    auto d = std::make_shared<Data>();
    std::vector<std::string_view> seen;
    bool finishedRead = false;
    for (pugi::xml_node e : root.children()) {
        if (e.type() != pugi::node_element) continue;
        const std::string_view name = e.name();
        seen.push_back(name);
        try {
            if (name == "OldScreenResolutions") {
                bool x = false, y = false;
                for (pugi::xml_node c : e.children()) {
                    if (c.type() != pugi::node_element) continue;
                    if (std::strcmp(c.name(), "x") == 0) d->OldScreenResolutions.x = readInt(c), x = true;
                    else if (std::strcmp(c.name(), "y") == 0) d->OldScreenResolutions.y = readInt(c), y = true;
                }
                if (!x) missing.emplace_back("OldScreenResolutions/x");
                if (!y) missing.emplace_back("OldScreenResolutions/y");
            }
            else if (name == "SoundVolume") d->SoundVolume = readFloat(e);
            else if (name == "NamePlayer") d->NamePlayer = readText(e);
            else if (name == "_itemsStoreWeaponsSave") d->_itemsStoreWeaponsSave = readItems(e, problems);
            else if (name == "_itemsStoreBonusesSave") d->_itemsStoreBonusesSave = readItems(e, problems);
            else if (name == "_itemsStoreSkinsSave") d->_itemsStoreSkinsSave = readItems(e, problems);
            else if (name == "_itemsDressedSkinIndex") d->_itemsDressedSkinIndex = readText(e);
            else if (name == "_itemsDressedCentralIndex") d->_itemsDressedCentralIndex = readText(e);
            else if (name == "_itemsDressedLateralIndex") d->_itemsDressedLateralIndex = readText(e);
            else if (name == "_itemsDressedExtremeIndex") d->_itemsDressedExtremeIndex = readText(e);
            else if (name == "NumberOfDamage") d->NumberOfDamage = readInt(e);
            else if (name == "Help") d->Help(readBool(e));
            else if (name == "LanguageName") d->languageName_ = readText(e);
            else if (name == "NumberOfVisits") d->numberOfVisits_ = readInt(e);
            else if (name == "PlayerHealth") d->playerHealth_ = readInt(e);
            else if (name == "PlayerScore") d->playerScore_ = readInt(e);
            else if (name == "PlayerLevel") d->playerLevel_ = readInt(e);
            else if (name == "PlayerExperience") d->playerExperience_ = readInt(e);
            else if (name == "NextPlayerExperience") d->nextPlayerExperience_ = readInt(e);
            else if (name == "NumberOfKills") d->numberOfKills_ = readInt(e);
            else if (name == "NumberOfDeaths") d->numberOfDeaths_ = readInt(e);
            else if (name == "GameTime") d->gameTimeTotal_ = readFloat(e);
            else if (name == "activeChapter") d->activeChapter_ = readInt(e);
            else if (name == "activeLevel") d->activeLevel_ = readInt(e);
            else if (name == "ShakeAndFlashes") d->ShakeAndFlashes = readBool(e);
            else if (name == "NumberOfShots") d->NumberOfShots = readInt(e);
            else if (name == "NumberOfHits") d->NumberOfHits = readInt(e);
            else if (name == "NumberOfLevelsWon") d->NumberOfLevelsWon = readInt(e);
            else if (name == "BestResults") d->BestResults = readBestResults(e, problems);
            else if (name == "AchievementDays") d->AchievementDays = readAchievementDays(e, problems);
            else if (name == "FullScreen") d->FullScreen = readBool(e);
            else if (name == "SeasonChoice") d->SeasonChoice = readText(e);
            else if (name == "TouchLayout") d->TouchLayout = readText(e);
            else if (name == "Difficulty") d->difficulty = readDifficulty(e);
            else if (name == "GameFinished") d->gameFinished_ = readBool(e), finishedRead = true;
        } catch (const SaveError& err) {
            if (!problems) throw;
            problems->push_back(err.what());
        }
    }
    for (const char* m : kRequiredMembers)
        if (std::find(seen.begin(), seen.end(), m) == seen.end()) missing.emplace_back(m);
    if (!finishedRead) d->gameFinished_ = finishedByOlderSaves(*d);
    return d;
}

// Absent members are tolerated and the list of them is dropped, but a member that is present and
// unreadable still throws.
std::shared_ptr<Data> SaveDocument::read(const void* bytes, std::size_t size) {
    std::vector<std::string> missing;
    return readDocument(bytes, size, nullptr, missing);
}

// The strict reading: an unreadable member throws inside readDocument, and absent ones are
// gathered so that a single message names them all, as in "<Help>, <GameTime>".
std::shared_ptr<Data> SaveDocument::readRecord(const void* bytes, std::size_t size) {
    std::vector<std::string> missing;
    auto d = readDocument(bytes, size, nullptr, missing);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "<" : ", <") + m + ">";
        fail("not a whole record: no " + list);
    }
    return d;
}

// The lenient reading: absent and unreadable members both end up in problems while the rest is
// kept. It still throws when there is no usable tree, for example on malformed XML, a wrong root
// element or too large a document.
std::shared_ptr<Data> SaveDocument::readFieldByField(const void* bytes, std::size_t size,
                                                     std::vector<std::string>& problems) {
    std::vector<std::string> missing;
    auto d = readDocument(bytes, size, &problems, missing);
    for (const std::string& m : missing) problems.push_back("no <" + m + ">, its default is used");
    return d;
}

// Reads at most kMaxFileSize bytes' worth of file and throws on any failure, so callers for whom a
// missing file is normal have to catch that.
std::string SaveDocument::readFile(const std::string& path) {
    engine::FileRead r = engine::readWholeFile(path, kMaxFileSize);
    if (!r) fail(path + ": " + (r.status == engine::FileReadStatus::Missing ? std::string("no such file") : r.problem));
    return std::move(r.bytes);
}

void SaveDocument::writeFileAtomically(const std::string& path, const std::string& bytes, bool syncData,
                                       bool syncFolder) {
    try {
        engine::writeFileSafely(path, bytes, {.syncData = syncData, .syncFolder = syncFolder});
    } catch (const engine::FileWriteError& e) {
        fail(e.what());
    }
}

}  // namespace game
