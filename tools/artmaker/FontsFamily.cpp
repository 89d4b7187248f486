// The game's bitmap fonts, rasterised by FreeType from DejaVu Sans
// (fonts-dejavu-core), under data/locale/fonts:
//   Engine_Common.fontdef, Engine_Common0.tpl   the engine font, DejaVu Sans
//   Zarel3_Common.fontdef, Zarel3_Common0.tpl   the game's default font, DejaVu Sans Bold
//   FloatingText_Common.fontdef, FloatingText_Common0.tpl
//                                               the points and texts that float over the
//                                               playing field, DejaVu Sans Bold
//   DejaVu-LICENCE.txt                          the fonts' licence, which travels with them
//
// Every glyph sits in a cell as tall as the font's line (ascent plus
// descent), so text drawn at size s is s high from line to line. A page is
// intensity plus alpha (IA8): glyphs are white ink with anti-aliased alpha,
// the remote's buttons (U+E000 to U+E005: A, B, 1, 2, Plus, Minus, as the
// font system maps them) grey discs with a dark mark. A glyph's A and C
// widths come from FreeType's bearing and its unrounded advance.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace FontsFamily
{
const std::string FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
const std::string LICENCE_FILE = "/usr/share/doc/fonts-dejavu-core/copyright";
constexpr unsigned FIRST_BUTTON = 0xE000;
constexpr int BUTTON_COUNT = 6;

struct FontSpec
{
    const char* name;
    const char* file;
    int lineHeight;  // page pixels from the top of one line to the next
};
// The engine font prints the error screens at size 48; the game's font is
// its bold sister at the same scale. Floating texts are printed at sizes
// 24 to 29 (growing over their life), so their font is drawn near that.
constexpr FontSpec FONTS[] = {
    {"Engine", "DejaVuSans.ttf", 48},
    {"Zarel3", "DejaVuSans-Bold.ttf", 48},
    {"FloatingText", "DejaVuSans-Bold.ttf", 32},
};

constexpr int PAGE_WIDTH = 512;
// Clear page pixels on each side of a glyph inside its cell, and between
// cells, so that filtering at a quad's edge reads only clear texels.
constexpr int PADDING = 1;
constexpr int GAP = 2;

// Latin-1, the typographic marks texts tend to use, and the buttons.
std::vector<unsigned> CharacterSet()
{
    std::vector<unsigned> codes;
    for (unsigned code = 0x20; code <= 0x7E; ++code)
        codes.push_back(code);
    for (unsigned code = 0xA0; code <= 0xFF; ++code)
        codes.push_back(code);
    for (unsigned code : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u})
        codes.push_back(code);
    for (int button = 0; button < BUTTON_COUNT; ++button)
        codes.push_back(FIRST_BUTTON + button);
    return codes;
}

std::string EncodeUTF8(unsigned code)
{
    std::string bytes;
    if (code < 0x80) {
        bytes += char(code);
    } else if (code < 0x800) {
        bytes += char(0xC0 | (code >> 6));
        bytes += char(0x80 | (code & 0x3F));
    } else {
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    }
    return bytes;
}

// A number for the definition file: at most three decimals, no trailing zeros.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::round(value * 1000.0) / 1000.0 + 0.0);
    std::string result = text;
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

class FreeTypeFace
{
public:
    FreeTypeFace(const std::string& path, int lineHeight, const std::vector<unsigned>& codes)
    {
        if (FT_Init_FreeType(&m_library) != 0)
            throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
            FT_Done_FreeType(m_library);
            throw std::runtime_error("cannot read the font '" + path + "' (install fonts-dejavu-core)");
        }
        // The line reaches from the highest ink of the characters (the
        // accents on capitals rise above the font's ascent) to the lowest,
        // with a pixel to spare at each end for the anti-aliased edges.
        FT_Pos ascent = m_face->ascender;
        FT_Pos descent = -m_face->descender;
        for (unsigned code : codes) {
            if (code >= FIRST_BUTTON || FT_Load_Char(m_face, code, FT_LOAD_NO_SCALE) != 0)
                continue;
            const FT_Glyph_Metrics& metrics = m_face->glyph->metrics;
            ascent = std::max(ascent, metrics.horiBearingY);
            descent = std::max(descent, metrics.height - metrics.horiBearingY);
        }
        const double pixelsPerUnit = (lineHeight - 2.0) / double(ascent + descent);
        FT_Set_Char_Size(m_face, 0, FT_F26Dot6(std::lround(64.0 * pixelsPerUnit * m_face->units_per_EM)), 72, 72);
        m_baseline = 1 + int(std::lround(ascent * pixelsPerUnit));
    }
    ~FreeTypeFace()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face Get() const { return m_face; }
    // Rows from the top of a line to its baseline.
    int GetBaseline() const { return m_baseline; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_baseline = 0;
};

// One glyph ready for the page: its picture, cell-high, and its metrics.
struct Glyph
{
    unsigned code = 0;
    std::unique_ptr<ArtCanvas> picture;  // PADDING clear columns on each side
    double a = 0.0;                      // from the pen to the picture's left edge
    double advance = 0.0;
};

Glyph RenderCharacter(const FreeTypeFace& face, unsigned code, int lineHeight)
{
    FT_Face ft = face.Get();
    const FT_UInt index = FT_Get_Char_Index(ft, code);
    if (index == 0)
        throw std::runtime_error("the font has no glyph for U+" + std::to_string(code));
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
        throw std::runtime_error("FreeType cannot draw U+" + std::to_string(code));
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.code = code;
    glyph.advance = slot->linearHoriAdvance / 65536.0;
    glyph.a = slot->bitmap_left - PADDING;
    glyph.picture = std::make_unique<ArtCanvas>(int(bitmap.width) + 2 * PADDING, lineHeight);
    if (bitmap.width == 0 || bitmap.rows == 0)
        return glyph;

    // The coverage becomes the alpha of white ink.
    const int top = face.GetBaseline() - slot->bitmap_top;
    if (top < 0 || top + int(bitmap.rows) > lineHeight)
        std::fprintf(stderr, "artmaker: fonts: U+%04X reaches outside its line and is cut off\n", code);
    const int width = int(bitmap.width);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    std::vector<uint8_t> mask(size_t(stride) * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row)
        std::copy_n(bitmap.buffer + ptrdiff_t(row) * bitmap.pitch, width, mask.begin() + ptrdiff_t(row) * stride);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, width, int(bitmap.rows), stride);
    cairo_t* cairo = glyph.picture->Cairo();
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_mask_surface(cairo, surface, PADDING, top);
    cairo_restore(cairo);
    cairo_surface_destroy(surface);
    return glyph;
}

// FreeType outlines (1/64 pixel, y up) as cairo paths, placed by a matrix.
struct OutlineToCairo
{
    cairo_t* cairo;
    double scale, x, y;
    FT_Vector last;

    void Point(const FT_Vector* v, double& px, double& py) const
    {
        px = x + v->x / 64.0 * scale;
        py = y - v->y / 64.0 * scale;
    }
    static int Move(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineToCairo*>(user);
        double px, py;
        self->Point(to, px, py);
        cairo_close_path(self->cairo);
        cairo_move_to(self->cairo, px, py);
        self->last = *to;
        return 0;
    }
    static int Line(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineToCairo*>(user);
        double px, py;
        self->Point(to, px, py);
        cairo_line_to(self->cairo, px, py);
        self->last = *to;
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineToCairo*>(user);
        // A quadratic piece as the cubic that traces it.
        const FT_Vector c1 = {self->last.x + 2 * (control->x - self->last.x) / 3,
                              self->last.y + 2 * (control->y - self->last.y) / 3};
        const FT_Vector c2 = {to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
        return Cubic(&c1, &c2, to, user);
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineToCairo*>(user);
        double x1, y1, x2, y2, x3, y3;
        self->Point(c1, x1, y1);
        self->Point(c2, x2, y2);
        self->Point(to, x3, y3);
        cairo_curve_to(self->cairo, x1, y1, x2, y2, x3, y3);
        self->last = *to;
        return 0;
    }
};

// A character of the font as a shape of the given height, centred on (cx, cy).
ArtShape CharacterShape(const FreeTypeFace& face, char character, double height, double cx, double cy)
{
    FT_Face ft = face.Get();
    if (FT_Load_Char(ft, FT_ULong(character), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        throw std::runtime_error(std::string("FreeType has no outline for '") + character + "'");
    FT_Outline outline = ft->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const double scale = height / ((box.yMax - box.yMin) / 64.0);
    const double x = cx - (box.xMin + box.xMax) / 128.0 * scale;
    const double y = cy + (box.yMin + box.yMax) / 128.0 * scale;
    // The outline belongs to the glyph slot: copy its points now.
    auto points = std::make_shared<std::vector<FT_Vector>>(outline.points, outline.points + outline.n_points);
    auto tags = std::make_shared<std::vector<unsigned char>>(outline.tags, outline.tags + outline.n_points);
    auto contours = std::make_shared<std::vector<short>>(outline.contours, outline.contours + outline.n_contours);
    const int flags = outline.flags;
    return [=](cairo_t* cairo) {
        FT_Outline copy{};
        copy.n_points = short(points->size());
        copy.n_contours = short(contours->size());
        copy.points = points->data();
        copy.tags = reinterpret_cast<char*>(tags->data());
        copy.contours = contours->data();
        copy.flags = flags;
        const FT_Outline_Funcs functions = {OutlineToCairo::Move, OutlineToCairo::Line, OutlineToCairo::Conic,
                                            OutlineToCairo::Cubic, 0, 0};
        OutlineToCairo state{cairo, scale, x, y, {}};
        cairo_new_sub_path(cairo);
        FT_Outline_Decompose(&copy, &functions, &state);
        cairo_close_path(cairo);
    };
}

// A remote's button: a lit grey disc with a dark rim and its mark, sized to
// the capitals and resting on the baseline.
Glyph DrawButton(const FreeTypeFace& face, int button, int lineHeight)
{
    FT_Face ft = face.Get();
    const double pixelsPerUnit = ft->size->metrics.y_ppem / double(ft->units_per_EM);
    const double capital = 0.73 * ft->units_per_EM * pixelsPerUnit;  // DejaVu's capitals
    const double radius = capital * 0.62;
    const double bearing = radius * 0.15;
    const double cx = PADDING + bearing + radius;
    const double cy = face.GetBaseline() - capital / 2.0;

    Glyph glyph;
    glyph.code = FIRST_BUTTON + unsigned(button);
    glyph.a = -PADDING;
    glyph.advance = 2.0 * (radius + bearing);
    glyph.picture = std::make_unique<ArtCanvas>(int(std::ceil(glyph.advance)) + 2 * PADDING, lineHeight);
    ArtCanvas& canvas = *glyph.picture;
    const ArtShape disc = ArtShapes::Circle(cx, cy, radius);
    canvas.FillVertical(disc, cy - radius, cy + radius, ArtColour::Grey(1.0), ArtColour::Grey(0.68));
    canvas.Stroke(ArtShapes::Circle(cx, cy, radius - 0.8), 1.6, ArtColour::Grey(0.32));
    canvas.Highlight(cx - radius * 0.3, cy - radius * 0.45, radius * 0.5, radius * 0.3, 0.6);

    const ArtColour mark = ArtColour::Grey(0.12);
    const double arm = radius * 0.52;
    const double thickness = radius * 0.26;
    switch (button) {
    case 4:  // Plus
        canvas.Stroke([=](cairo_t* c) {
            cairo_move_to(c, cx - arm, cy);
            cairo_line_to(c, cx + arm, cy);
            cairo_move_to(c, cx, cy - arm);
            cairo_line_to(c, cx, cy + arm);
        }, thickness, mark);
        break;
    case 5:  // Minus
        canvas.Stroke([=](cairo_t* c) {
            cairo_move_to(c, cx - arm, cy);
            cairo_line_to(c, cx + arm, cy);
        }, thickness, mark);
        break;
    default: {
        const char labels[] = {'A', 'B', '1', '2'};
        canvas.Fill(CharacterShape(face, labels[button], radius * 1.05, cx, cy), mark);
        break;
    }
    }
    return glyph;
}

void DrawFont(ArtOutput& output, const FontSpec& spec)
{
    const std::vector<unsigned> codes = CharacterSet();
    const FreeTypeFace face(FONT_FOLDER + spec.file, spec.lineHeight, codes);
    std::vector<Glyph> glyphs;
    for (unsigned code : codes)
        glyphs.push_back(code >= FIRST_BUTTON ? DrawButton(face, int(code - FIRST_BUTTON), spec.lineHeight)
                                              : RenderCharacter(face, code, spec.lineHeight));

    // Rows of cells, left to right, in the order of the character set.
    std::vector<std::pair<int, int>> places;
    int x = GAP / 2;
    int y = GAP / 2;
    for (const Glyph& glyph : glyphs) {
        if (x + glyph.picture->GetWidth() + GAP / 2 > PAGE_WIDTH) {
            x = GAP / 2;
            y += spec.lineHeight + GAP;
        }
        places.emplace_back(x, y);
        x += glyph.picture->GetWidth() + GAP;
    }
    // Whole blocks of the page's format.
    const int height = (y + spec.lineHeight + GAP / 2 + 3) / 4 * 4;
    ArtCanvas page(PAGE_WIDTH, height);

    const std::string baseName = std::string(spec.name) + "_Common";
    std::string definition = "// Made by tools/artmaker (fonts) from " + std::string(spec.file) + " with FreeType: " +
                             std::to_string(spec.lineHeight) + " page pixels a line.\nFont\n{\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        page.Paint(*glyph.picture, places[i].first, places[i].second);
        const double width = glyph.picture->GetWidth();
        definition += "    FontChar \"" + EncodeUTF8(glyph.code) + "\" { FontPage 0 Position (" +
                      std::to_string(places[i].first) + ", " + std::to_string(places[i].second) + ") Size (" +
                      Number(width) + ", " + std::to_string(spec.lineHeight) + ") ACWidths (" + Number(glyph.a) +
                      ", " + Number(glyph.advance - glyph.a - width) + ") }\n";
    }
    definition += "}\n";
    output.WriteTexture("locale/fonts/" + baseName + "0", page, {TPL_FORMAT_IA8, ArtTexture::Alpha::Inside});
    output.WriteDataFile("locale/fonts/" + baseName + ".fontdef", definition);
}

void DrawFonts(ArtOutput& output)
{
    for (const FontSpec& spec : FONTS)
        DrawFont(output, spec);
    std::ifstream licence(LICENCE_FILE, std::ios::binary);
    if (!licence)
        throw std::runtime_error("cannot read the fonts' licence '" + LICENCE_FILE + "' (install fonts-dejavu-core)");
    output.WriteDataFile("locale/fonts/DejaVu-LICENCE.txt",
                         std::string(std::istreambuf_iterator<char>(licence), std::istreambuf_iterator<char>()));
}

const ArtFamily g_fonts("fonts", "the bitmap fonts, from DejaVu Sans with FreeType", DrawFonts);
}
