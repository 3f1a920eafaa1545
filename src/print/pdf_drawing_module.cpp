// The module misthos-pdf.so: the pages the program renders drawn through
// cairo and pango in DejaVu Sans Mono (embedded, the text selectable), each
// pitch set by the width of its characters so that the columns line up as
// on paper. It is loaded by print/pdf_writer.cpp and links none of the
// program's code (print/pdf_drawing.h has all the two share).
#include <glib.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/exit_codes.h"
#include "platform/failure.h"
#include "print/pdf_drawing.h"

namespace misthos {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";

// The UTF-8 of one character, by glib (the module has none of the program's
// text code).
void appendCharacterUtf8(std::string& out, char32_t ch) {
    char bytes[6];
    out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(ch), bytes)));
}

// ---- Fonts ------------------------------------------------------------------

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
void unrefObject(GObject* p) { g_object_unref(p); }
using SurfacePtr = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using ContextPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FacePtr = std::unique_ptr<cairo_font_face_t, Deleter<cairo_font_face_t, cairo_font_face_destroy>>;
using ObjectPtr = std::unique_ptr<GObject, Deleter<GObject, unrefObject>>;

// One face of the font with what drawing needs: metrics per em and the glyph
// of each character (a printout has at most the 224 of the code page).
struct Face {
    FacePtr face;
    ObjectPtr font;  // the PangoFont that owns the scaled font
    cairo_scaled_font_t* scaled = nullptr;
    double ascent = 0.93, descent = 0.24, advance = 0.6;  // per em
    double underlinePosition = 0.1, underlineThickness = 0.05;
    std::unordered_map<char32_t, unsigned long> glyphs;

    unsigned long glyph(char32_t ch) {
        auto it = glyphs.find(ch);
        if (it != glyphs.end()) return it->second;
        std::string utf8;
        appendCharacterUtf8(utf8, ch);
        cairo_glyph_t* found = nullptr;
        int count = 0;
        unsigned long index = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &found, &count,
                                             nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1)
            index = found[0].index;
        cairo_glyph_free(found);
        glyphs.emplace(ch, index);
        return index;
    }
};

// The font chosen through pango (fontconfig), regular or bold.
Face loadFace(PangoFontMap* map, PangoContext* context, bool bold) {
    constexpr double kEm = 100.0;
    PangoFontDescription* description = pango_font_description_from_string(kFontFamily);
    pango_font_description_set_absolute_size(description, kEm * PANGO_SCALE);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    pango_font_description_free(description);
    if (!font) throw ProgramStop(kFileNotFound, true, std::string("font ") + kFontFamily + " not found");
    Face f;
    f.font.reset(G_OBJECT(font));
    f.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!f.scaled || cairo_scaled_font_status(f.scaled) != CAIRO_STATUS_SUCCESS)
        throw ProgramStop(kFileNotFound, true, std::string("font ") + kFontFamily + " cannot be used");
    f.face.reset(cairo_font_face_reference(cairo_scaled_font_get_font_face(f.scaled)));
    // The design metrics, unhinted, per em: the PDF places its glyphs by
    // them, so runs at the font's own advance need no corrections.
    cairo_matrix_t unit, identity;
    cairo_matrix_init_identity(&unit);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* design = cairo_scaled_font_create(f.face.get(), &unit, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(design, &extents);
    f.ascent = extents.ascent;
    f.descent = extents.descent;
    cairo_glyph_t m{f.glyph(U'M'), 0, 0};
    cairo_text_extents_t glyphExtents;
    cairo_scaled_font_glyph_extents(design, &m, 1, &glyphExtents);
    if (glyphExtents.x_advance > 0) f.advance = glyphExtents.x_advance;
    cairo_scaled_font_destroy(design);
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    if (metrics) {
        const double pangoEm = kEm * PANGO_SCALE;
        f.underlinePosition = -pango_font_metrics_get_underline_position(metrics) / pangoEm;
        f.underlineThickness = pango_font_metrics_get_underline_thickness(metrics) / pangoEm;
        pango_font_metrics_unref(metrics);
    }
    return f;
}

struct Fonts {
    ObjectPtr context;
    Face regular, bold;
};

Fonts loadFonts() {
    PangoFontMap* map = pango_cairo_font_map_get_default();  // shared, not ours to free
    Fonts fonts;
    PangoContext* context = pango_font_map_create_context(map);
    fonts.context.reset(G_OBJECT(context));
    fonts.regular = loadFace(map, context, false);
    fonts.bold = loadFace(map, context, true);
    return fonts;
}

// ---- Drawing ------------------------------------------------------------------

class PageDrawer {
public:
    PageDrawer(cairo_t* cr, Fonts& fonts) : cr_(cr), fonts_(fonts) {}

    void draw(const PrintedPage& page, double scale) {
        scale_ = scale;
        for (const PrintedLine& line : page.lines)
            for (const TextRun& run : line.runs) drawRun(line, run);
    }

private:
    double toPoints(double inches) const { return inches * kPdfPointsPerInch * scale_; }

    void drawRun(const PrintedLine& line, const TextRun& run) {
        Face& face = run.style.bold ? fonts_.bold : fonts_.regular;
        const double height = toPoints(static_cast<double>(glyphHeightUnits(line)) / kVerticalUnitsPerInch);
        const double em = height / (face.ascent + face.descent);
        const double top = kPdfMargin + toPoints(static_cast<double>(line.top) / kVerticalUnitsPerInch);
        const double baseline = top + face.ascent * em;
        const double left = kPdfMargin + toPoints(run.x);
        const double step = toPoints(run.charWidth);
        glyphs_.clear();
        clusters_.clear();
        utf8_.clear();
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const char32_t ch = run.text[i];
            if (ch == U' ') continue;  // blanks are the gaps between the glyphs
            const std::size_t before = utf8_.size();
            appendCharacterUtf8(utf8_, ch);
            glyphs_.push_back(cairo_glyph_t{face.glyph(ch), left + step * static_cast<double>(i), baseline});
            clusters_.push_back(cairo_text_cluster_t{static_cast<int>(utf8_.size() - before), 1});
        }
        if (!glyphs_.empty()) {
            // The glyphs widened or narrowed to the pitch: each advance is one
            // character of the printed line.
            cairo_matrix_t matrix;
            cairo_matrix_init_scale(&matrix, step / face.advance, em);
            cairo_set_font_face(cr_, face.face.get());
            cairo_set_font_matrix(cr_, &matrix);
            cairo_show_text_glyphs(cr_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                                   static_cast<int>(glyphs_.size()), clusters_.data(),
                                   static_cast<int>(clusters_.size()), static_cast<cairo_text_cluster_flags_t>(0));
        }
        if (run.style.underline && !run.text.empty()) {
            const double thickness = std::max(face.underlineThickness * em, 0.3);
            cairo_rectangle(cr_, left, baseline + face.underlinePosition * em - thickness / 2,
                            step * static_cast<double>(run.text.size()), thickness);
            cairo_fill(cr_);
        }
    }

    cairo_t* cr_;
    Fonts& fonts_;
    double scale_ = 1;
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
    std::string utf8_;
};

// cairo's writer: the sink's failure is kept and thrown again after cairo
// has returned (an exception must not pass through cairo's C frames).
struct SinkClosure {
    const PdfByteSink* sink;
    std::exception_ptr failure;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* c = static_cast<SinkClosure*>(closure);
    if (c->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
        (*c->sink)(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
        c->failure = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void stopOnCairo(cairo_status_t status) {
    const std::string what = std::string("PDF: ") + cairo_status_to_string(status);
    if (status == CAIRO_STATUS_NO_MEMORY) throw ProgramStop(kHeapOverflow, false, what);
    throw ProgramStop(kDeviceWriteFault, true, what);  // the device (here the PDF) is written wrong
}

// The pages drawn one at a time into the sink.
int drawPdf(PdfPageFeed& pages, const PdfSheet& sheet, const char* createdAt, const PdfByteSink& sink) {
    Fonts fonts = loadFonts();

    SinkClosure closure{&sink, nullptr};
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(writeToSink, &closure, sheet.width, sheet.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "misthos");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, createdAt);
    ContextPtr cr(cairo_create(surface.get()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);

    int drawn = 0;
    try {
        PageDrawer drawer(cr.get(), fonts);
        PrintedPage page;
        double scale = 1;
        while (pages.next(page, scale)) {
            drawer.draw(page, scale);
            cairo_show_page(cr.get());
            ++drawn;
            if (closure.failure) std::rethrow_exception(closure.failure);
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) stopOnCairo(cairo_status(cr.get()));
        }
        cr.reset();
        cairo_surface_finish(surface.get());
        if (closure.failure) std::rethrow_exception(closure.failure);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            stopOnCairo(cairo_surface_status(surface.get()));
    } catch (...) {
        // Whatever failed, the rest cairo writes while it is torn down is not sent.
        if (!closure.failure) closure.failure = std::current_exception();
        throw;
    }
    return drawn;
}

constexpr PdfDrawingModule kModule{MISTHOS_VERSION, drawPdf};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PdfDrawingModule* misthos_pdf_drawing_module() {
    return &kModule;
}
static_assert(std::is_same_v<decltype(&misthos_pdf_drawing_module), PdfDrawingModuleEntry>);

}  // namespace misthos
