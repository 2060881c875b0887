#include "core/SaveDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <pugixml.hpp>
#include <string_view>

namespace game {

namespace {

using Data = GameManager::Data;
using SaveItem = GameManager::SaveItem;

// --- writing -------------------------------------------------------------------

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void addText(pugi::xml_node parent, const char* name, const std::optional<std::string>& text) {
    if (!text) return;  // an absent text has no element
    pugi::xml_node n = parent.append_child(name);
    if (!text->empty()) n.append_child(pugi::node_pcdata).set_value(text->c_str());
}

void addValue(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
}

void addInt(pugi::xml_node parent, const char* name, int v) { addValue(parent, name, std::to_string(v)); }

void addItems(pugi::xml_node parent, const char* name, const Data::SaveItems& items) {
    if (!items) return;
    pugi::xml_node list = parent.append_child(name);
    for (const SaveItem& s : *items) {
        pugi::xml_node e = list.append_child("SaveItem");
        addText(e, "key", s.key);
        addValue(e, "typePurchase", typePurchaseName(s.typePurchase));
    }
}

// UTF-8 to UTF-16 big-endian; a broken sequence becomes U+FFFD.
std::string toUtf16BigEndian(std::string_view in) {
    std::string out;
    out.reserve(in.size() * 2 + 2);
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
        out.push_back(static_cast<char>(u & 0xFF));
    };
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            std::size_t need = 0;
            std::uint32_t min = 0;
            if ((b & 0xE0) == 0xC0) need = 1, cp = b & 0x1F, min = 0x80;
            else if ((b & 0xF0) == 0xE0) need = 2, cp = b & 0x0F, min = 0x800;
            else if ((b & 0xF8) == 0xF0) need = 3, cp = b & 0x07, min = 0x10000;
            bool ok = need > 0 && i + need < in.size();
            for (std::size_t k = 1; ok && k <= need; ++k) {
                const auto c = static_cast<unsigned char>(in[i + k]);
                if ((c & 0xC0) != 0x80) ok = false;
                else cp = (cp << 6) | (c & 0x3F);
            }
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
            if (ok) len = need + 1;
            else cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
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
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void fail(const std::string& what) { throw SaveError(what); }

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
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        fail(std::string("<") + n.name() + "> is not a 32-bit integer: \"" + text + "\"");
    return static_cast<int>(v);
}

float readFloat(pugi::xml_node n) {
    const std::string text = readText(n);
    std::string_view s = trimXml(text);
    if (s == "INF" || s == "+INF") return std::numeric_limits<float>::infinity();
    if (s == "-INF") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        fail(std::string("<") + n.name() + "> is not a number: \"" + text + "\"");
    return v;
}

bool readBool(pugi::xml_node n) {
    const std::string text = readText(n);
    const std::string_view s = trimXml(text);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    fail(std::string("<") + n.name() + "> is not true or false: \"" + text + "\"");
}

Data::SaveItems readItems(pugi::xml_node n) {
    auto items = std::make_shared<std::vector<SaveItem>>();
    for (pugi::xml_node e : n.children()) {
        if (e.type() != pugi::node_element || std::strcmp(e.name(), "SaveItem") != 0) continue;
        SaveItem s;
        for (pugi::xml_node f : e.children()) {
            if (f.type() != pugi::node_element) continue;
            if (std::strcmp(f.name(), "key") == 0) {
                s.key = readText(f);
            } else if (std::strcmp(f.name(), "typePurchase") == 0) {
                const std::string text = readText(f);
                const auto p = parseTypePurchase(trimXml(text));
                if (!p) fail("<typePurchase> is not a purchase state: \"" + text + "\"");
                s.typePurchase = *p;
            }
        }
        items->push_back(std::move(s));
    }
    return items;
}

}  // namespace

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

    StringWriter w;
    doc.save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
    if (!w.out.empty() && w.out.back() == '\n') w.out.pop_back();  // the document ends with its root's end tag
    if (encoding == SaveEncoding::Utf8) return w.out;
    return std::string("\xFE\xFF", 2) + toUtf16BigEndian(w.out);
}

std::shared_ptr<Data> SaveDocument::read(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (size > kMaxFileSize) fail("the document is larger than 4 MiB");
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
    for (pugi::xml_node e : root.children()) {
        if (e.type() != pugi::node_element) continue;
        const std::string_view name = e.name();
        if (name == "OldScreenResolutions") {
            for (pugi::xml_node c : e.children()) {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "x") == 0) d->OldScreenResolutions.x = readInt(c);
                else if (std::strcmp(c.name(), "y") == 0) d->OldScreenResolutions.y = readInt(c);
            }
        }
        else if (name == "SoundVolume") d->SoundVolume = readFloat(e);
        else if (name == "NamePlayer") d->NamePlayer = readText(e);
        else if (name == "_itemsStoreWeaponsSave") d->_itemsStoreWeaponsSave = readItems(e);
        else if (name == "_itemsStoreBonusesSave") d->_itemsStoreBonusesSave = readItems(e);
        else if (name == "_itemsStoreSkinsSave") d->_itemsStoreSkinsSave = readItems(e);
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
    }
    return d;
}

std::string SaveDocument::readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) fail(path + ": not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) fail(path + ": larger than 4 MiB, not read");
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // The file grew while being read; read on up to the limit.
            if (out.size() > kMaxFileSize) fail(path + ": larger than 4 MiB, not read");
            out.resize(std::min(out.size() * 2 + 1, kMaxFileSize + 1));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(path + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxFileSize) fail(path + ": larger than 4 MiB, not read");
    out.resize(got);
    return out;
}

void SaveDocument::writeFileAtomically(const std::string& path, const std::string& bytes, bool syncData,
                                       bool syncFolder) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(temp + ": " + std::strerror(errno));
    auto abandon = [&](const std::string& what) {
        const std::string message = temp + ": " + what;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(message);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    if (syncData && ::fsync(fd) != 0) abandon(std::strerror(errno));
    if (::close(fd) != 0) {
        const std::string err = std::strerror(errno);
        ::unlink(temp.c_str());
        fail(temp + ": " + err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string err = std::strerror(errno);
        ::unlink(temp.c_str());
        fail(path + ": " + err);
    }
    if (!syncFolder) return;
    // The rename itself lasts only once the folder is on the disk too.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace game
