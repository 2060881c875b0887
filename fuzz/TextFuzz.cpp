// Texts from data files and from the player: localisation tables, rich text
// with colour tags, UTF-8 editing and layout must take any bytes without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/l10n/TextTable.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    engine::TextTable table;
    std::string error;
    // A table is either read, or refused with a message that names the file and line.
    const bool read = engine::TextTable::parse(text, "fuzz.json", table, error);
    if (read != error.empty() || (!read && error.rfind("fuzz.json:", 0) != 0)) __builtin_trap();

    using namespace engine::ui;
    static std::shared_ptr<Font> font = [] {
        std::string e;
        return Font::open("/usr/share/fonts/X11/misc/6x10.pcf.gz", e);
    }();
    const auto chars = parseRichText(text, engine::Color::white());
    if (font) {
        TextStyle style{font.get(), 1 + static_cast<int>(size % 3), static_cast<TextAnchor>(size % 9), size % 2 == 0, 0};
        const TextLayout layout = layoutText(chars, style, static_cast<int>(size % 200), 40);
        TextImage image;
        rasterizeText(layout, style.scale, image);
        (void)inkRects(image.bitmap);
    }
    std::string edited = text;
    while (popLastCodePoint(edited)) {
    }
    (void)encodeUtf8(decodeUtf8(text));
    return 0;
}
