// The browser build's <charconv> (web/include/charconv) against the rules of the
// standard one: the game reads and writes its floats in data and save files through
// it. Built by the web build and run with node by scripts/test-web; exits non-zero
// when a case fails. The same table passes with g++'s own <charconv>.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {
int passed = 0;
int failed = 0;

void expect(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what.c_str());
    }
}

const char* name(std::errc e) {
    if (e == std::errc{}) return "ok";
    if (e == std::errc::invalid_argument) return "invalid_argument";
    if (e == std::errc::result_out_of_range) return "result_out_of_range";
    if (e == std::errc::value_too_large) return "value_too_large";
    return "other";
}

constexpr float kUntouched = 42.0F;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One reading: the text (length `length`, or all of it), what is read, how far, and the error.
struct ReadCase {
    const char* text;
    double value;  // the expected value, as float or double (NaN: any NaN; kUntouched on errors)
    int consumed;  // characters read; on invalid_argument 0
    std::errc error;
    int length = -1;  // a range shorter than the text: nothing past it may be read
};

// Readings that hold for both float and double.
const ReadCase kReads[] = {
    {"1.5", 1.5, 3, {}},
    {"-2.25", -2.25, 5, {}},
    {"100", 100, 3, {}},
    {"0.1", 0.1, 3, {}},
    {".5", 0.5, 2, {}},
    {"5.", 5, 2, {}},
    {"1e-7", 1e-7, 4, {}},
    {"123456.7", 123456.7, 8, {}},
    {"2.5E3", 2500, 5, {}},
    {"inf", kInf, 3, {}},
    {"INF", kInf, 3, {}},
    {"infinity", kInf, 8, {}},
    {"-inf", -kInf, 4, {}},
    {"infinite", kInf, 3, {}},
    {"nan", kNan, 3, {}},
    {"-nan", kNan, 4, {}},
    {"NaN", kNan, 3, {}},
    // Partial reads: the number stops where its pattern does.
    {"1.5abc", 1.5, 3, {}},
    {"1.5 2", 1.5, 3, {}},
    {"7,5", 7, 1, {}},
    {"1e", 1, 1, {}},
    {"1e+", 1, 1, {}},
    {"2e-x", 2, 1, {}},
    {"1.5.5", 1.5, 3, {}},
    {"--1", kUntouched, 0, std::errc::invalid_argument},
    // Hexadecimal is not read in the general format: "0x10" is a 0 followed by other text.
    {"0x10", 0, 1, {}},
    {"-0x1p3", -0.0, 2, {}},
    {"0X1A", 0, 1, {}},
    // The range given, not the terminating zero, ends the text.
    {"12345", 12, 2, {}, 2},
    {"1e10", 1, 1, {}, 2},
    {"0x10", 0, 1, {}, 3},
    {"-", kUntouched, 0, std::errc::invalid_argument},
    {"", kUntouched, 0, std::errc::invalid_argument},
    {"abc", kUntouched, 0, std::errc::invalid_argument},
    {".", kUntouched, 0, std::errc::invalid_argument},
    {"e5", kUntouched, 0, std::errc::invalid_argument},
    // No sign '+' and no leading blanks, unlike strtod.
    {"+1", kUntouched, 0, std::errc::invalid_argument},
    {" 1", kUntouched, 0, std::errc::invalid_argument},
    {"\t1", kUntouched, 0, std::errc::invalid_argument},
    {"\n1", kUntouched, 0, std::errc::invalid_argument},
    {"-+1", kUntouched, 0, std::errc::invalid_argument},
    {"- 1", kUntouched, 0, std::errc::invalid_argument},
};

template <class T>
bool sameValue(T got, double want) {
    if (std::isnan(want)) return std::isnan(got);
    return got == static_cast<T>(want) && std::signbit(got) == std::signbit(want);
}

template <class T>
void checkRead(const char* type, const char* text, int length, double want, int consumed, std::errc error) {
    const int n = length >= 0 ? length : static_cast<int>(std::strlen(text));
    T value = kUntouched;
    const auto [ptr, ec] = std::from_chars(text, text + n, value);
    const int read = static_cast<int>(ptr - text);
    char got[96];
    std::snprintf(got, sizeof got, "%.9g, %d read, %s", static_cast<double>(value), read, name(ec));
    char wanted[96];
    std::snprintf(wanted, sizeof wanted, "%.9g, %d read, %s", want, consumed, name(error));
    expect(ec == error && read == consumed && sameValue(value, want),
           std::string(type) + " from_chars(\"" + std::string(text, static_cast<std::size_t>(n)) + "\"): " + got +
               " (want " + wanted + ")");
}

// Out of range: the value is left as it was, and the whole number counts as read.
void checkRanges() {
    struct Range {
        const char* text;
        bool floatOut;
        bool doubleOut;
    };
    const Range ranges[] = {
        {"3.4028235e38", false, false}, {"1e39", true, false},  {"-1e39", true, false},
        {"1e-50", true, false},         {"1e308", true, false}, {"1e309", true, true},
        {"-1e309", true, true},         {"1e-400", true, true}, {"1e99999999999", true, true},
        // Subnormal numbers are read; below the smallest one they become zero: out of range.
        {"1e-40", false, false},        {"-1e-45", false, false}, {"1e-46", true, false},
        {"4.9e-324", true, false},      {"2e-324", true, true},
    };
    for (const Range& r : ranges) {
        const int n = static_cast<int>(std::strlen(r.text));
        const double asDouble = std::strtod(r.text, nullptr);
        checkRead<float>("float", r.text, -1, r.floatOut ? kUntouched : asDouble, n,
                         r.floatOut ? std::errc::result_out_of_range : std::errc{});
        checkRead<double>("double", r.text, -1, r.doubleOut ? kUntouched : asDouble, n,
                          r.doubleOut ? std::errc::result_out_of_range : std::errc{});
    }
}

std::string write(float v, std::size_t room = 64) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + room, v);
    if (ec != std::errc{}) return std::string("<") + name(ec) + ">";
    return {buffer, ptr};
}

// The shortest text that reads back the same; fixed or scientific, whichever is shorter
// (fixed on a tie).
void checkWrites() {
    struct Write {
        float value;
        const char* text;
    };
    const Write writes[] = {
        {0.0F, "0"},
        {-0.0F, "-0"},
        {1.5F, "1.5"},
        {-2.25F, "-2.25"},
        {100.0F, "100"},
        {0.1F, "0.1"},
        {0.3F, "0.3"},
        {1.0F / 3.0F, "0.33333334"},
        {123456.7F, "123456.7"},
        {16777216.0F, "16777216"},
        {1e6F, "1e+06"},
        {1e10F, "1e+10"},
        {1e-7F, "1e-07"},
        {0.001F, "0.001"},
        {0.0001F, "1e-04"},
        {0.00001F, "1e-05"},
        {1.25e-5F, "1.25e-05"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Write& w : writes) {
        const std::string got = write(w.value);
        expect(got == w.text, "to_chars(" + std::to_string(w.value) + ") wrote \"" + got + "\" (want \"" + w.text + "\")");
    }
    // Too little room: value_too_large, and nothing is promised about the buffer.
    expect(write(1.5F, 2) == "<value_too_large>", "to_chars(1.5) into 2 characters: " + write(1.5F, 2));
    expect(write(1.5F, 3) == "1.5", "to_chars(1.5) into exactly 3 characters: " + write(1.5F, 3));
}

// (emscripten's C++ library has no std::bit_cast)
float floatOf(std::uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
std::uint32_t bitsOf(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every written float reads back as the same bits, spread over all finite floats.
void checkRoundTrips() {
    std::uint32_t state = 12345;
    int bad = 0;
    std::string firstBad;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525U + 1013904223U;
        const float v = floatOf(state);
        if (!std::isfinite(v)) continue;
        char buffer[64];
        const auto w = std::to_chars(buffer, buffer + sizeof buffer, v);
        float back = kUntouched;
        const auto r = std::from_chars(buffer, w.ptr, back);
        if (w.ec != std::errc{} || r.ec != std::errc{} || r.ptr != w.ptr ||
            bitsOf(back) != state) {
            if (bad++ == 0) firstBad = std::string(buffer, w.ptr);
        }
    }
    expect(bad == 0, "float round trips: " + std::to_string(bad) + " differ, the first \"" + firstBad + "\"");
}
}  // namespace

int main() {
    for (const ReadCase& c : kReads) {
        checkRead<float>("float", c.text, c.length, c.value, c.consumed, c.error);
        checkRead<double>("double", c.text, c.length, c.value, c.consumed, c.error);
    }
    checkRead<double>("double", "2.2250738585072014e-308", -1, 2.2250738585072014e-308, 23, {});
    checkRead<double>("double", "0.30000000000000004", -1, 0.30000000000000004, 19, {});
    checkRead<long double>("long double", "-12.5e-1", -1, -1.25, 8, {});
    checkRead<long double>("long double", "+1", -1, kUntouched, 0, std::errc::invalid_argument);
    checkRanges();
    checkWrites();
    checkRoundTrips();
    std::printf("charconv: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
