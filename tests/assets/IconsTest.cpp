/*
 * Checks each icon, from the table below or found in the folder, as text and, where SDL is built
 * in, as pixels. AllIconNames merges both sources and each name becomes a test of its own. The
 * test scans the markup with ScanSvg, then looks for elements, attributes, references and paints
 * that the game cannot draw or tint. The SDL part rasterises the icon at 128 and 48 pixels and
 * counts opaque, coloured and border pixels. The text checks alone still work without SDL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef CHAINLY_HAS_SDL
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace chainly {

namespace {

namespace fs = std::filesystem;

// White icons are tinted at run time, so any other colour in them would show through the tint.
enum class Palette { White, Colour };

// What one icon is held to: name is the file name without .svg, and palette decides whether the
// colour checks apply.
struct IconCase {
    const char* name;
    Palette palette;
    bool fullBleed { false }; // drawn to the canvas edge on purpose
};

// Every icon the screens ask for by name.
const IconCase kIcons[] = {
    { "hammer", Palette::White },
    { "switch", Palette::White },
    { "undo", Palette::White },
    { "coin", Palette::Colour },
    { "coin-mono", Palette::White },
    { "video", Palette::White },
    { "home", Palette::White },
    { "settings", Palette::White },
    { "pause", Palette::White },
    { "play", Palette::White },
    { "share", Palette::White },
    { "trophy", Palette::White },
    { "mail", Palette::White },
    { "close", Palette::White },
    { "back", Palette::White },
    { "sound-on", Palette::White },
    { "sound-off", Palette::White },
    { "music", Palette::White },
    { "vibration", Palette::White },
    { "star", Palette::White },
    { "crown", Palette::White },
    { "unlimited", Palette::White },
    { "check", Palette::White },
    { "lock", Palette::White },
    { "gift", Palette::White },
    { "missions", Palette::White },
    { "user", Palette::White },
    { "app", Palette::Colour, true },
};

// Built from the source directory fixed at compile time, so the working directory does not matter.
fs::path IconDir() { return fs::path(CHAINLY_SOURCE_DIR) / "assets" / "icons"; }

// Returns null for a name outside the table. The pointer refers to static data and stays valid for
// the whole run.
const IconCase* FindCase(const std::string& name)
{
    for (const IconCase& icon : kIcons)
        if (name == icon.name)
            return &icon;
    return nullptr;
}

// The table and whatever is in the folder, so a new file cannot slip past unchecked.
std::vector<std::string> AllIconNames()
{
    std::set<std::string> names;
    for (const IconCase& icon : kIcons)
        names.insert(icon.name);
    // With the error code a missing folder gives an empty listing instead of an exception. That
    // matters because this runs while tests are registered, and the table's icons then fail one by
    // one as missing.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(IconDir(), error))
        if (entry.path().extension() == ".svg")
            names.insert(entry.path().stem().string());
    // The set has merged names found in both places and sorted them, so the test order does not
    // depend on the file system.
    return { names.begin(), names.end() };
}

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// After an error the list still holds the elements read so far, so callers must look at error
// first.
struct ScanResult {
    std::vector<Element> elements; // document order, root first
    std::string error;             // empty when the markup is well formed
};

// The cast is needed because isalnum is undefined for negative values, which a plain char can have
// for bytes above 127.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.'; }

// A strict little tag scanner: balanced elements, quoted attributes, no character data. The
// rasteriser forgives broken markup by drawing nothing, so broken files must fail here instead.
ScanResult ScanSvg(const std::string& text)
{
    ScanResult result;
    // Names of the elements still open, innermost last; an end tag may close only the last one.
    std::vector<std::string> open;
    bool sawRoot = false;
    std::size_t pos = 0;
    // The offset names the start of the offending tag or comment, because the scans inside one
    // move their own indexes and leave pos alone until it is complete.
    auto fail = [&](const std::string& why) {
        result.error = why + " at offset " + std::to_string(pos);
        return result;
    };
    while (pos < text.size()) {
        if (text[pos] != '<') {
            if (!std::isspace(static_cast<unsigned char>(text[pos])))
                return fail("character data outside a tag");
            ++pos;
            continue;
        }
        // The search starts after the four opening characters, so the dashes of <!--> cannot also
        // serve as its end.
        if (text.compare(pos, 4, "<!--") == 0) {
            std::size_t end = text.find("-->", pos + 4);
            if (end == std::string::npos)
                return fail("unterminated comment");
            pos = end + 3;
            continue;
        }
        // Accepted only at the very first byte. Anywhere else the question mark is no name
        // character, and the text fails below as a tag without a name.
        if (text.compare(pos, 5, "<?xml") == 0 && pos == 0) {
            std::size_t end = text.find("?>", pos);
            if (end == std::string::npos)
                return fail("unterminated declaration");
            pos = end + 2;
            continue;
        }
        if (text.compare(pos, 2, "</") == 0) {
            std::size_t start = pos + 2, end = start;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            std::string name = text.substr(start, end - start);
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
            if (end >= text.size() || text[end] != '>')
                return fail("malformed end tag");
            // For <svg><g></svg> the innermost open name is g, so the crossed end tag is refused
            // here.
            if (open.empty() || open.back() != name)
                return fail("end tag </" + name + "> does not match");
            open.pop_back();
            pos = end + 1;
            continue;
        }
        std::size_t p = pos + 1;
        std::size_t nameStart = p;
        while (p < text.size() && IsNameChar(text[p]))
            ++p;
        Element element { text.substr(nameStart, p - nameStart), {} };
        if (element.name.empty())
            return fail("tag without a name");
        // Nothing is open although a root was seen, so the root has already closed.
        if (open.empty() && sawRoot)
            return fail("a second root element");
        bool selfClosing = false;
        // Each pass skips blanks, then either finds the end of the tag or reads one attribute;
        // every way round moves p forward or returns.
        for (;;) {
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
                ++p;
            if (p >= text.size())
                return fail("unterminated tag <" + element.name + ">");
            if (text[p] == '>') {
                ++p;
                break;
            }
            if (text.compare(p, 2, "/>") == 0) {
                selfClosing = true;
                p += 2;
                break;
            }
            std::size_t attrStart = p;
            while (p < text.size() && IsNameChar(text[p]))
                ++p;
            std::string attr = text.substr(attrStart, p - attrStart);
            // The length test comes before the reads of text[p] and text[p + 1], so a file cut off
            // after a name fails here without reading past its end.
            if (attr.empty() || p + 1 >= text.size() || text[p] != '=' || (text[p + 1] != '"' && text[p + 1] != '\''))
                return fail("malformed attribute in <" + element.name + ">");
            char quote = text[p + 1];
            // Only the same kind of quote ends the value, so the other kind may appear inside it.
            std::size_t valueEnd = text.find(quote, p + 2);
            if (valueEnd == std::string::npos)
                return fail("unterminated attribute value");
            // The value lies between the quotes: in fill="#fff" the equals sign is at 4 and the
            // closing quote at 10, so four characters are taken. A repeated name is not inserted,
            // which shows up as false.
            if (!element.attributes.emplace(attr, text.substr(p + 2, valueEnd - p - 2)).second)
                return fail("attribute " + attr + " given twice");
            p = valueEnd + 1;
        }
        // Has to copy the name before the element is moved into the result.
        if (!selfClosing)
            open.push_back(element.name);
        sawRoot = true;
        result.elements.push_back(std::move(element));
        pos = p;
    }
    // End of file with elements still open, as in a truncated file; the innermost one is reported.
    if (!open.empty())
        return fail("<" + open.back() + "> is never closed");
    if (result.elements.empty())
        return fail("no elements");
    return result;
}

// What the small rasteriser cannot draw, or would fetch from elsewhere.
const std::set<std::string> kForbiddenElements { "text", "tspan", "textPath", "filter", "mask", "clipPath", "pattern",
    "image", "use", "symbol", "foreignObject", "style", "script", "switch", "a" };
const std::set<std::string> kForbiddenAttributes { "href", "xlink:href", "style", "class", "filter", "mask",
    "clip-path", "font-family", "src" };
// The attributes that carry a colour and so are checked on white icons.
const std::set<std::string> kPaintAttributes { "fill", "stroke", "stop-color", "color" };

// Works on its own lowercased copy, so #FFF passes as #fff. A gradient reference passes too,
// because the gradient's own stop colours are checked when the caller reaches those elements.
bool IsWhitePaint(std::string value)
{
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "none" || value == "#fff" || value == "#ffffff" || value == "white" || value.rfind("url(#", 0) == 0;
}

std::string ReadFile(const fs::path& path)
{
    // Read as binary so that error offsets match the bytes on disk. A file that cannot be opened
    // gives an empty string, which the scan rejects for having no elements.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifdef CHAINLY_HAS_SDL
// Counts from one drawn icon; a pixel can be counted in more than one field.
struct PixelCensus {
    int opaque { 0 };
    int offWhite { 0 };  // opaque pixels that are not white
    int onBorder { 0 };  // visible pixels within 4 px of the edge
};

PixelCensus Census(SDL_Surface* loaded)
{
    PixelCensus census;
    // This format has its bytes in the order red, green, blue, alpha on any machine, which the
    // indexes below rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The zero counts returned here fail the caller's test for enough opaque pixels, so a failed
    // conversion does not pass unnoticed.
    if (!rgba)
        return census;
    // The border scales with the image: 128 / 32 is 4 pixels and 48 / 32 is 1.
    const int edge = std::max(1, rgba->w / 32);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad its rows beyond four bytes a pixel.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* px = row + 4 * x;
            // Only fully opaque pixels are judged for colour, which leaves out softened edges; the
            // limit of 250 allows for small rounding.
            if (px[3] == 255) {
                ++census.opaque;
                if (px[0] < 250 || px[1] < 250 || px[2] < 250)
                    ++census.offWhite;
            }
            // Any visible alpha counts here, so a soft edge touching the border is caught as well.
            if (px[3] > 0 && (x < edge || y < edge || x >= rgba->w - edge || y >= rgba->h - edge))
                ++census.onBorder;
        }
    }
    // Frees the converted copy only; the surface passed in stays with the caller.
    SDL_FreeSurface(rgba);
    return census;
}
#endif

}

class IconFileTest : public ::testing::TestWithParam<std::string> { };

TEST_P(IconFileTest, IsPlainSvgThatTheGameCanDrawAndTint)
{
    const std::string name = GetParam();
    const IconCase* icon = FindCase(name);
    // Does not stop the test, so a file outside the table still gets the general checks. The
    // pointer may be null from here on, and the palette and border checks test it first.
    EXPECT_NE(icon, nullptr) << name << ".svg is not in the icon table; add it with its palette";
    const fs::path path = IconDir() / (name + ".svg");
    ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing";

    ScanResult scan = ScanSvg(ReadFile(path));
    // Must stop here on an error, since front() below needs at least one element; an empty scan
    // counts as an error.
    ASSERT_TRUE(scan.error.empty()) << name << ": " << scan.error;
    const Element& root = scan.elements.front();
    ASSERT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.count("xmlns") ? root.attributes.at("xmlns") : "", "http://www.w3.org/2000/svg");
    EXPECT_EQ(root.attributes.count("viewBox") ? root.attributes.at("viewBox") : "", "0 0 128 128");

    // Collected in a pass of their own, because a shape may refer to a gradient defined later in
    // the file.
    std::set<std::string> ids;
    for (const Element& element : scan.elements)
        if (element.attributes.count("id"))
            ids.insert(element.attributes.at("id"));
    for (const Element& element : scan.elements) {
        EXPECT_FALSE(kForbiddenElements.contains(element.name)) << name << ": <" << element.name << ">";
        for (const auto& [attr, value] : element.attributes) {
            EXPECT_FALSE(kForbiddenAttributes.contains(attr)) << name << ": " << attr << " on <" << element.name << ">";
            // Visits each reference in the value. For url(#g) the bracket closes at 6, so two
            // characters from position 4 give #g, and g must be a known id.
            for (std::size_t at = value.find("url("); at != std::string::npos; at = value.find("url(", at + 4)) {
                std::size_t close = value.find(')', at);
                std::string target = value.substr(at + 4, close == std::string::npos ? std::string::npos : close - at - 4);
                EXPECT_TRUE(target.size() > 1 && target[0] == '#' && ids.contains(target.substr(1)))
                    << name << ": " << attr << "=\"" << value << "\" must name a gradient in the file";
            }
            if (icon && icon->palette == Palette::White && kPaintAttributes.contains(attr)) {
                EXPECT_TRUE(IsWhitePaint(value)) << name << ": " << attr << "=\"" << value << "\" would spoil the tint";
            }
        }
    }

#ifdef CHAINLY_HAS_SDL
    // Drawn at the size the file itself gives, which must come out as the 128 by 128 of the view
    // box.
    SDL_Surface* full = IMG_Load(path.c_str());
    ASSERT_NE(full, nullptr) << name << ": " << IMG_GetError();
    EXPECT_EQ(full->w, 128);
    EXPECT_EQ(full->h, 128);
    PixelCensus census = Census(full);
    SDL_FreeSurface(full);
    // At least a fiftieth of the canvas must be opaque, more than 327 pixels here and 46 at the
    // small size.
    EXPECT_GT(census.opaque, 128 * 128 / 50) << name << " draws almost nothing";
    if (icon && icon->palette == Palette::White) {
        EXPECT_EQ(census.offWhite, 0) << name << " has coloured pixels";
    }
    if (icon && !icon->fullBleed) {
        EXPECT_EQ(census.onBorder, 0) << name << " runs into the edge of its canvas";
    }

    // Buttons draw them small; the rasteriser must scale, not crop.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SDL_Surface* small = IMG_LoadSizedSVG_RW(file, 48, 48);
    // The SVG loader leaves the stream open, so it is closed here, before the assertion that could
    // leave the test.
    SDL_RWclose(file);
    ASSERT_NE(small, nullptr) << name << ": " << IMG_GetError();
    EXPECT_EQ(small->w, 48);
    PixelCensus smallCensus = Census(small);
    SDL_FreeSurface(small);
    EXPECT_GT(smallCensus.opaque, 48 * 48 / 50) << name << " at 48 px";
    if (icon && !icon->fullBleed) {
        // At this size the border is a single pixel wide.
        EXPECT_EQ(smallCensus.onBorder, 0) << name << " at 48 px";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Icons, IconFileTest, ::testing::ValuesIn(AllIconNames()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        std::string id = info.param;
        // Test names may hold only letters, digits and underscores, so sound-on becomes sound_on.
        // Names must also be unique, so two icons may not differ in punctuation alone.
        std::replace_if(id.begin(), id.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
        return id;
    });

}
