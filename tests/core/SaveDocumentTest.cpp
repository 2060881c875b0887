// The save document: its exact form, its encodings, the reading rules and the files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <sys/stat.h>

#include <filesystem>

#include "CoreFixture.h"
#include "engine/render/Graphics.h"

using namespace coretest;
using game::SaveDocument;
using game::SaveEncoding;
using game::SaveError;

namespace {

// UTF-16 big-endian bytes of an ASCII or UTF-8 text, for comparing with the files.
std::string utf8Of(const std::string& utf16be) {
    // Decodes the UTF-16 big-endian bytes of a file into UTF-8, so that its text can be compared
    // with literals in this source.
    std::string out;
    // Starts at 2 to step over the byte order mark, which is assumed to be there and is checked
    // separately by the caller. A single odd byte at the end is ignored.
    for (std::size_t i = 2; i + 1 < utf16be.size(); i += 2) {
        unsigned u = (static_cast<unsigned char>(utf16be[i]) << 8) | static_cast<unsigned char>(utf16be[i + 1]);
        // A high surrogate joins the unit after it into one code point: D83D DE80 gives 0x10000 +
        // (0x3D << 10) + 0x280 = 0x1F680. The extra step of 2 keeps the low half from being
        // decoded again. A high surrogate with nothing after it falls through and is encoded on
        // its own.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < utf16be.size()) {
            unsigned lo = (static_cast<unsigned char>(utf16be[i + 2]) << 8) | static_cast<unsigned char>(utf16be[i + 3]);
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        }
        // The size of the code point picks one to four bytes. For example U+0401 takes the second
        // branch and becomes D0 81: 0xC0 | 0x10, then 0x80 | 0x01.
        if (u < 0x80) out += static_cast<char>(u);
        else if (u < 0x800) out += static_cast<char>(0xC0 | (u >> 6)), out += static_cast<char>(0x80 | (u & 0x3F));
        else if (u < 0x10000)
            out += static_cast<char>(0xE0 | (u >> 12)), out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                out += static_cast<char>(0x80 | (u & 0x3F));
        else
            out += static_cast<char>(0xF0 | (u >> 18)), out += static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)), out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// The whole expected text for a new game made from smallCatalogue(), where order, two-space
// indent, the " />" form of empty elements and the missing final newline all count. The dressed
// Pistol is not in the weapons array and appears only as the central index, while the dressed skin
// appears in both its array and its index. Any change to the written form has to be made here too.
const char* const kFreshDocument =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <OldScreenResolutions>\n"
    "    <x>1280</x>\n"
    "    <y>720</y>\n"
    "  </OldScreenResolutions>\n"
    "  <SoundVolume>0.5</SoundVolume>\n"
    "  <NamePlayer>CONVICT 07</NamePlayer>\n"
    "  <_itemsStoreWeaponsSave>\n"
    "    <SaveItem>\n"
    "      <key>Rifle</key>\n"
    "      <typePurchase>NotPurchased</typePurchase>\n"
    "    </SaveItem>\n"
    "    <SaveItem>\n"
    "      <key>Rocket</key>\n"
    "      <typePurchase>NotDressed</typePurchase>\n"
    "    </SaveItem>\n"
    "  </_itemsStoreWeaponsSave>\n"
    "  <_itemsStoreBonusesSave />\n"
    "  <_itemsStoreSkinsSave>\n"
    "    <SaveItem>\n"
    "      <key>Standart</key>\n"
    "      <typePurchase>Dressed</typePurchase>\n"
    "    </SaveItem>\n"
    "  </_itemsStoreSkinsSave>\n"
    "  <_itemsDressedSkinIndex>Standart</_itemsDressedSkinIndex>\n"
    "  <_itemsDressedCentralIndex>Pistol</_itemsDressedCentralIndex>\n"
    "  <_itemsDressedLateralIndex />\n"
    "  <_itemsDressedExtremeIndex />\n"
    "  <NumberOfDamage>0</NumberOfDamage>\n"
    "  <Help>true</Help>\n"
    "  <LanguageName>en</LanguageName>\n"
    "  <NumberOfVisits>1</NumberOfVisits>\n"
    "  <PlayerHealth>100</PlayerHealth>\n"
    "  <PlayerScore>100</PlayerScore>\n"
    "  <PlayerLevel>1</PlayerLevel>\n"
    "  <PlayerExperience>0</PlayerExperience>\n"
    "  <NextPlayerExperience>800</NextPlayerExperience>\n"
    "  <NumberOfKills>0</NumberOfKills>\n"
    "  <NumberOfDeaths>0</NumberOfDeaths>\n"
    "  <GameTime>0</GameTime>\n"
    "  <activeChapter>0</activeChapter>\n"
    "  <activeLevel>0</activeLevel>\n"
    "  <ShakeAndFlashes>true</ShakeAndFlashes>\n"
    "</Data>";

// A catalogue small enough to spell out in full. It leaves the bonuses empty on purpose, so the
// saved document also shows an empty array, and it has one weapon in each of three purchase
// states.
GameManager::Catalogue smallCatalogue() {
    GameManager::Catalogue c;
    c.weapons = {item("Pistol", TypeItem::Central, TypePurchase::Dressed),
                 item("Rifle", TypeItem::Central, TypePurchase::NotPurchased),
                 item("Rocket", TypeItem::Lateral, TypePurchase::NotDressed)};
    c.skins = {item("Standart", TypeItem::Skin, TypePurchase::Dressed)};
    return c;
}

}  // namespace

// One SetData() call writes three files: the main file and the archive with identical UTF-16
// bytes, and a third in UTF-8 without a mark. The screen size is fixed first because the document
// stores it as OldScreenResolutions.
TEST(SaveDocument, FreshRecordIsWrittenExactly) {
    TempDataFolder folder;
    engine::Graphics::setScreenSize({1280, 720});
    LogCapture log;
    auto d = freshRecord(smallCatalogue());
    d->SetData();
    const std::string third = folder.read("sdt45.kv7");
    EXPECT_EQ(third, kFreshDocument);

    const std::string main = folder.read("sd45.kv7");
    ASSERT_GE(main.size(), 2u);
    EXPECT_EQ(main.substr(0, 2), std::string("\xFE\xFF", 2));
    std::string expected = kFreshDocument;
    // The two forms differ only in the encoding name of the declaration. The first "utf-8" in the
    // text is that name, and 5 is its length.
    expected.replace(expected.find("utf-8"), 5, "unicodeFFFE");
    EXPECT_EQ(utf8Of(main), expected);
    // Two bytes of mark plus two per character. The size of the UTF-8 text can serve as the
    // character count because this document is pure ASCII.
    EXPECT_EQ(main.size(), 2 + 2 * expected.size()) << "every character is one UTF-16 unit";
    EXPECT_EQ(folder.read("sda45.kv7"), main);
    EXPECT_FALSE(std::filesystem::exists(folder.file("sd45.kv7.tmp"))) << "no temporary file is left";
}

// The capture starts after the record is made, so only the lines of SetData() are checked. The
// counts follow the catalogue: the dressed Pistol is not among the two store weapons and is logged
// as the central one.
TEST(SaveDocument, SetDataLogsTheInventoryAndRaisesDataSaved) {
    TempDataFolder folder;
    auto d = freshRecord(smallCatalogue());
    LogCapture log;
    int saved = 0;
    d->dataSaved.add(&saved, [&] { ++saved; });
    d->SetData();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(log.inOrder({"//СОХРАНЕНИЕ ИНВЕНТОРЯ...", "    //ОРУЖИЕ(2)", "         //Rifle", "         //Rocket",
                             "    //БОНУСЫ(0)", "    //СКИНЫ(1)", "         //Standart", "    //ОДЕТЫЙ СКИН: Standart",
                             "//СОХРАНЕНИЕ ОДЕТОГО ОРУЖИЯ...", "    //ЦЕНТРАЛЬНОЕ: Pistol", "    //ДОПОЛНИТЕЛЬНОЕ: ",
                             "    //ОСНОВНОЕ: ", "//СОХРАНЕНИЕ НАСТРОЕК...", "//ЗАПИСЬ...", "//ДАННЫЕ СОХРАНЕНЫ..."}));
}

TEST(SaveDocument, ValuesKeepTheirFormsThroughAWriteAndARead) {
    auto d = freshRecord(smallCatalogue());
    // The name combines markup characters, quotes, Cyrillic and a rocket that needs a surrogate
    // pair in UTF-16 and four bytes in UTF-8, so escaping and both encodings are exercised at
    // once.
    d->NamePlayer = "<Вася & \"Пётр\"> 🚀";
    d->SoundVolume = 0.1f;
    d->NumberOfDamage = -7;
    d->Help(false);
    d->ShakeAndFlashes = false;
    // SetPlayerScore() adds to the score and does not replace it: 100 - 1000 gives the -900
    // expected below.
    d->SetPlayerScore(-1000);
    for (SaveEncoding enc : {SaveEncoding::Utf16BigEndian, SaveEncoding::Utf8}) {
        const std::string bytes = SaveDocument::write(*d, enc);
        // The third file has no mark and is never read; with a UTF-8 mark it could be.
        auto r = SaveDocument::read(enc == SaveEncoding::Utf8 ? "\xEF\xBB\xBF" + bytes : bytes);
        EXPECT_EQ(r->NamePlayer, d->NamePlayer);
        EXPECT_EQ(r->SoundVolume, 0.1f);
        EXPECT_EQ(r->NumberOfDamage, -7);
        EXPECT_FALSE(r->Help());
        EXPECT_FALSE(r->ShakeAndFlashes);
        EXPECT_EQ(r->PlayerScore(), -900);
        EXPECT_EQ(r->LanguageName(), "en");
        // Comparing bytes also covers members that have no check of their own here, since a value
        // lost or changed in reading would alter the second document.
        EXPECT_EQ(SaveDocument::write(*r, enc), bytes) << "reading and writing again changes nothing";
    }
    const std::string text = SaveDocument::write(*d, SaveEncoding::Utf8);
    // Only the angle brackets and the ampersand are escaped in element text. Quotes, Cyrillic and
    // the rocket are written as they are.
    EXPECT_NE(text.find("<NamePlayer>&lt;Вася &amp; \"Пётр\"&gt; 🚀</NamePlayer>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SoundVolume>0.1</SoundVolume>"), std::string::npos);
    EXPECT_NE(text.find("<NumberOfDamage>-7</NumberOfDamage>"), std::string::npos);
    EXPECT_NE(text.find("<Help>false</Help>"), std::string::npos);
}

// The text needs just enough digits to give the same float again. 0.1f is not exactly one tenth,
// yet "0.1" reads back to it, while a third needs eight digits, 0.33333334.
TEST(SaveDocument, FloatsAreTheShortestFormThatReadsBack) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {0.25f, "0.25"}, {0, "0"}, {1, "1"}, {0.1f, "0.1"}, {12.345f, "12.345"},
                 {1.0f / 3.0f, "0.33333334"}};
    for (const Case& c : cases) EXPECT_EQ(SaveDocument::formatFloat(c.v), c.text);
}

// A text or array without a value leaves no element, while an empty text leaves an empty one.
// Reading must keep the two apart, or a save would turn "never set" into "set to nothing".
TEST(SaveDocument, AbsentTextsAndArraysHaveNoElement) {
    GameManager::Data d;  // constructor only: no name, no language, no saved arrays
    const std::string text = SaveDocument::write(d, SaveEncoding::Utf8);
    for (const char* absent : {"<NamePlayer", "<LanguageName", "<_itemsStoreWeaponsSave", "<_itemsStoreSkinsSave"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(text.find("<_itemsDressedSkinIndex />"), std::string::npos) << "an empty text is an empty element";
    auto r = SaveDocument::read(SaveDocument::write(d, SaveEncoding::Utf16BigEndian));
    EXPECT_FALSE(r->NamePlayer);
    EXPECT_FALSE(r->_itemsStoreWeaponsSave);
    EXPECT_EQ(r->_itemsDressedSkinIndex, "");
}

TEST(SaveDocument, ReadingFollowsTheByteOrderMarkElseUtf16BigEndian) {
    const std::string body = "<Data><PlayerScore>42</PlayerScore><NamePlayer>Ёж</NamePlayer></Data>";
    auto be = [](const std::string& utf8) {
        // Cyrillic Ё = U+0401, ж = U+0436; everything else ASCII.
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            unsigned u = c;
            // Bytes D0 and D1 lead the two-byte Cyrillic letters. Ё is D0 81, so (0x10 << 6) |
            // 0x01 = 0x401, and ++i consumes the second byte so the loop does not emit it as a
            // character.
            if (c == 0xD0 || c == 0xD1) {
                u = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
            }
            out += static_cast<char>(u >> 8);
            out += static_cast<char>(u & 0xFF);
        }
        return out;
    };
    auto le = [&](const std::string& utf8) {
        std::string b = be(utf8);
        // Little-endian is the same units with the bytes of each pair swapped, so both inputs come
        // from one encoder.
        for (std::size_t i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
        return b;
    };
    const std::string inputs[] = {
        std::string("\xFE\xFF", 2) + be(body),  // UTF-16 big-endian with its mark
        be(body),                               // no mark: UTF-16 big-endian
        std::string("\xFF\xFE", 2) + le(body),  // little-endian by its mark
        "\xEF\xBB\xBF" + body,                  // UTF-8 by its mark
        std::string("\xFE\xFF", 2) + be("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body),  // the declaration is not used
    };
    for (const std::string& in : inputs) {
        auto r = SaveDocument::read(in);
        EXPECT_EQ(r->PlayerScore(), 42);
        EXPECT_EQ(r->NamePlayer, "Ёж");
    }
    // Without a mark the bytes are taken in pairs, so "<D" becomes the single unit 0x3C44 and no
    // root element is found.
    EXPECT_THROW(SaveDocument::read(body), SaveError) << "UTF-8 without a mark is read as UTF-16 and fails";
}

// Members are found by name, so their order is free, inside a SaveItem as well. Unknown elements
// are skipped with everything in them, at the top level, in an array and in an item. Numbers may
// have spaces around them and a leading plus.
TEST(SaveDocument, AnyOrderUnknownElementsAndMissingMembers) {
    auto r = recordFrom(
        "<activeLevel>3</activeLevel><Mystery><Deep>1</Deep></Mystery><PlayerScore> +12 </PlayerScore>"
        "<_itemsStoreSkinsSave><SaveItem><typePurchase>Dressed</typePurchase><key>Camo</key><extra/></SaveItem>"
        "<Other/></_itemsStoreSkinsSave>");
    EXPECT_EQ(r->activeLevel(), 3);
    EXPECT_EQ(r->PlayerScore(), 12);
    ASSERT_TRUE(r->_itemsStoreSkinsSave);
    ASSERT_EQ(r->_itemsStoreSkinsSave->size(), 1u);
    EXPECT_EQ((*r->_itemsStoreSkinsSave)[0], (GameManager::SaveItem{"Camo", TypePurchase::Dressed}));
    // Missing members keep the constructor's values.
    EXPECT_EQ(r->SoundVolume, 0.5f);
    EXPECT_TRUE(r->Help());
    EXPECT_TRUE(r->ShakeAndFlashes) << "a save from before the switch keeps shake and flashes on";
    // The constructor leaves the level at 0; the 1 of a new game is not a default for a missing
    // element.
    EXPECT_EQ(r->PlayerLevel(), 0);
    EXPECT_FALSE(r->_itemsStoreWeaponsSave);
    auto empty = recordFrom("<_itemsStoreWeaponsSave />");
    ASSERT_TRUE(empty->_itemsStoreWeaponsSave) << "an empty element is an empty array, not an absent one";
    EXPECT_TRUE(empty->_itemsStoreWeaponsSave->empty());
}

// One bad value refuses the whole document with SaveError, so a caller never gets a half-filled
// record. The cases go from no content at all, through broken structure and a wrong or second
// root, to values outside their type.
TEST(SaveDocument, BadDocumentsAreRefusedWhole) {
    const std::string cases[] = {
        "",
        "\xFE\xFF",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF<Data><PlayerScore>12</PlayerScore>",                 // truncated
        "\xEF\xBB\xBF<Progress><PlayerScore>1</PlayerScore></Progress>",  // another root
        "\xEF\xBB\xBF<Data/><Data/>",
        "\xEF\xBB\xBF<Data><PlayerScore>twelve</PlayerScore></Data>",
        "\xEF\xBB\xBF<Data><PlayerScore>2147483648</PlayerScore></Data>",  // beyond 32 bits
        "\xEF\xBB\xBF<Data><PlayerScore>1.5</PlayerScore></Data>",
        "\xEF\xBB\xBF<Data><PlayerScore></PlayerScore></Data>",
        "\xEF\xBB\xBF<Data><SoundVolume>loud</SoundVolume></Data>",
        "\xEF\xBB\xBF<Data><Help>yes</Help></Data>",
        "\xEF\xBB\xBF<Data><NamePlayer>a<b/>c</NamePlayer></Data>",
        "\xEF\xBB\xBF<Data><_itemsStoreSkinsSave><SaveItem><typePurchase>Stolen</typePurchase></SaveItem>"  // NOLINT(bugprone-suspicious-missing-comma): one text, two lines
        "</_itemsStoreSkinsSave></Data>",
        std::string("\x00\x01\x02\x03\xFF\xFE\xFD", 7),
    };
    for (const std::string& c : cases) EXPECT_THROW(SaveDocument::read(c), SaveError) << c;
}

// A reader that recursed once per element could exhaust the stack at 200000 levels. The closed
// document has about 1.4 million bytes, which stays below the size limit, so it is the nesting
// that is tested.
TEST(SaveDocument, DeepNestingAndHugeFilesAreNoProblem) {
    std::string deep = "\xEF\xBB\xBF<Data><Mystery>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    EXPECT_THROW(SaveDocument::read(deep), SaveError) << "unclosed";
    // Closes the same text that was just refused, so the closing tags are what turns the error
    // into a successful read.
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</Mystery><PlayerScore>9</PlayerScore></Data>";
    EXPECT_EQ(SaveDocument::read(deep)->PlayerScore(), 9) << "closed: an unknown element, skipped";
    std::string big(SaveDocument::kMaxFileSize + 1, ' ');
    EXPECT_THROW(SaveDocument::read(big), SaveError);
}

TEST(SaveDocument, FilesOverFourMebibytesAreNotRead) {
    TempDataFolder folder;
    std::string bytes = SaveDocument::write(GameManager::Data(), SaveEncoding::Utf8);
    folder.write("ok.kv7", bytes);
    EXPECT_EQ(SaveDocument::readFile(folder.file("ok.kv7")), bytes);
    // The document already has some bytes, so adding kMaxFileSize more is sure to pass the limit.
    bytes.append(SaveDocument::kMaxFileSize, ' ');
    folder.write("big.kv7", bytes);
    EXPECT_THROW(SaveDocument::readFile(folder.file("big.kv7")), SaveError);
    EXPECT_THROW(SaveDocument::readFile(folder.path), SaveError) << "a folder";
    EXPECT_THROW(SaveDocument::readFile(folder.file("missing")), SaveError);
}

TEST(SaveDocument, AFailedWriteLeavesTheOldFileWhole) {
    TempDataFolder folder;
    const std::string path = folder.file("sd45.kv7");
    // Puts the old content in place, which must survive the failed write below.
    SaveDocument::writeFileAtomically(path, "old");
    // A file size limit makes the write stop half way (root can write anywhere).
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Crossing it
    // sends SIGXFSZ, which would end the test run by default; with the signal ignored, the write
    // call returns an error instead.
    small.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(SaveDocument::writeFileAtomically(path, "new and longer"), SaveError);
    ::setrlimit(RLIMIT_FSIZE, &was);
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the next write and before other tests run.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(folder.read("sd45.kv7"), "old");
    // Counting every entry finds a leftover under whatever name, not just the expected one; the
    // single entry is the old save.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path)) ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is gone";
    SaveDocument::writeFileAtomically(path, "new");
    EXPECT_EQ(folder.read("sd45.kv7"), "new");
}

TEST(SaveDocument, ALinkPlantedAtTheTemporaryNameIsNotWrittenThrough) {
    TempDataFolder folder;
    const std::string path = folder.file("sd45.kv7");
    folder.write("victim.txt", "the player's other file");
    // The link stands at the name the writer uses for its temporary file. Opening that name and
    // following the link would overwrite victim.txt.
    std::filesystem::create_symlink(folder.file("victim.txt"), path + ".tmp");
    SaveDocument::writeFileAtomically(path, "new");
    EXPECT_EQ(folder.read("victim.txt"), "the player's other file");
    EXPECT_EQ(folder.read("sd45.kv7"), "new");
    EXPECT_EQ(folder.read("victim.txt"), "the player's other file") << "the link is not the writer's name";
    struct stat st {};
    // lstat looks at the entry itself. With stat, a link left at the save's name would be followed
    // and could pass as a regular file.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the player's permissions only";
    // A temporary file left by a crash is replaced, not appended to.
    folder.write("sd45.kv7.tmp", "left over from a crash, longer than the new file");
    // The leftover is longer than "newer", so writing over it without emptying it would leave its
    // tail behind and show in the next check.
    SaveDocument::writeFileAtomically(path, "newer");
    EXPECT_EQ(folder.read("sd45.kv7"), "newer");
}

TEST(SaveDocument, SetDataThatCannotWriteLogsTheErrorAndKeepsEarlierFiles) {
    TempDataFolder folder;
    auto d = freshRecord(smallCatalogue());
    d->SetData();
    const std::string archive = folder.read("sda45.kv7");
    d->SetPlayerScore(5);
    // A folder at the archive's name cannot be replaced (root can write anywhere else).
    std::filesystem::remove(folder.file("sda45.kv7"));
    // The folder is given content so that it cannot be replaced by a rename or removed as an empty
    // one. This makes the archive step fail while the main file can still be written.
    std::filesystem::create_directories(folder.file("sda45.kv7") + "/inside");
    LogCapture log;
    int saved = 0;
    d->dataSaved.add(&saved, [&] { ++saved; });
    d->SetData();
    // dataSaved means that the whole save succeeded, so listeners hear nothing even though the
    // main file already holds the new score, 100 + 5.
    EXPECT_EQ(saved, 0);
    ASSERT_FALSE(log.lines.empty());
    // rfind with position 0 tests for a prefix, as the text after it depends on the error. The
    // line break is logged as a backslash and an n.
    EXPECT_EQ(log.lines.back().rfind("//ОШИБКА: ДАННЫЕ НЕ СОХРАНЕНЫ...\\n", 0), 0u) << log.lines.back();
    EXPECT_EQ(log.levels.back(), engine::LogLevel::Error);
    EXPECT_FALSE(log.has("//ДАННЫЕ СОХРАНЕНЫ..."));
    EXPECT_EQ(SaveDocument::read(folder.read("sd45.kv7"))->PlayerScore(), 105) << "the main file was written";
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("sda45.kv7") + "/inside")) << "what stands there is left";
    (void)archive;
}

TEST(SaveDocument, FuzzSeedsReadAndComeBackUnchanged) {
    // The reader's fuzz seeds double as examples of real documents.
    int read = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/fuzz/corpus/save_reader")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        auto r = SaveDocument::read(s.str());
        const std::string once = SaveDocument::write(*r, SaveEncoding::Utf16BigEndian);
        // The comparison starts from the first rewrite, not from the seed, because a seed may have
        // another encoding, order or unknown elements. After one pass the form must be stable.
        EXPECT_EQ(SaveDocument::write(*SaveDocument::read(once), SaveEncoding::Utf16BigEndian), once) << e.path();
        ++read;
    }
    // Guards against a pass with nothing checked, should the folder be empty or nearly so.
    EXPECT_GE(read, 3);
}
