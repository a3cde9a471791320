#include "views/ui/QtCanvas2D.h"

#include <QFile>
#include <algorithm>
#include <QFontMetrics>
#include <QPalette>
#include <QVarLengthArray>
#include <mutex>
#include <unordered_map>
#include <qdrawutil.h>

#include "core/Bitmap.h"
#include "core/MakroException.h"
#include "views/ElImageOperator.h"

// The resources of a static library are registered by hand.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace korvex {

namespace {

Qt::PenStyle ToQt(TPenStyle s) {
    switch (s) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// The images' outlines are a few points: they stay on the stack.
using Points = QVarLengthArray<QPoint, 32>;

// The points moved by (dx, dy); bounds: the pixels they span before the move.
Points ToQt(std::span<const TVec2> points, int32_t dx, int32_t dy, QRect& bounds) {
    Points q;
    int32_t l = points[0].x, r = l, t = points[0].y, b = t;
    for (const TVec2& p : points) {
        q.append(QPoint(p.x + dx, p.y + dy));
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    bounds = QRect(QPoint(l, t), QPoint(r, b));
    return q;
}

QString ResourcePath(const std::string& name) { return QStringLiteral(":/leds/%1.png").arg(QString::fromStdString(name)); }

const QImage& ResourceImage(const std::string& name) {
    // Looked up by the name as it stands: a window draws thousands of LEDs.
    static std::unordered_map<std::string, QImage> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, QImage(ResourcePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied)).first;
    return it->second;
}

// The bitmap prepared for a raster operation: transparent pixels become what leaves the
// background alone (white for AND, black for OR and XOR), and MERGECOPY and-s the brush in.
QImage ForRasterOp(const QImage& src, TCopyMode mode, QColor brush) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const QRgb neutral = mode == TCopyMode::SrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    const QRgb and_ = brush.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            auto over = [a](int c, int n) { return (c * a + n * (255 - a)) / 255; };
            QRgb o = qRgb(over(qRed(p), qRed(neutral)), over(qGreen(p), qGreen(neutral)), over(qBlue(p), qBlue(neutral)));
            if (mode == TCopyMode::MergeCopy) o = (o & and_) | 0xFF000000u;
            line[x] = o;
        }
    }
    return img;
}

}  // namespace

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QFont ToQFont(const TCanvasFont& f) {
    QFont font(QString::fromStdString(f.Name));
    font.setPointSize(f.Size > 0 ? f.Size : 8);
    if (f.Name == "Courier") font.setStyleHint(QFont::Monospace);
    font.setBold((f.Style & 1) != 0);
    font.setItalic((f.Style & 2) != 0);
    font.setUnderline((f.Style & 4) != 0);
    font.setStrikeOut((f.Style & 8) != 0);
    return font;
}

QImage BitmapImage(const TBitmap& bmp) {
    if (bmp.HasPixels())
        return QImage(reinterpret_cast<const uchar*>(bmp.Data()), bmp.Width(), bmp.Height(), bmp.Width() * 4,
                      QImage::Format_ARGB32);
    if (!bmp.ResourceName().empty()) return ResourceImage(bmp.ResourceName());
    return {};
}

bool HasPictureResource(const std::string& name) { return QFile::exists(ResourcePath(name)); }

void QtCanvas2D::Apply(bool withBrush) {
    // The painter keeps what was set last: a pen or brush is made only when it changes.
    const TApplied pen{PenColor(), PenStyle(), PenWidth()};
    if (!FPenSet || !(pen == FPen)) {
        QPen q(ToQColor(PenColor()));
        q.setStyle(ToQt(PenStyle()));
        q.setWidth(PenWidth() > 1 ? PenWidth() : 0);  // 0: cosmetic, one pixel
        FPainter.setPen(q);
        FPen = pen;
        FPenSet = true;
    }
    if (!withBrush) return;
    const TApplied brush{BrushColor(), static_cast<uint8_t>(BrushStyle()), 0};
    if (!FBrushSet || !(brush == FBrush)) {
        FPainter.setBrush(BrushStyle() == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(BrushColor())));
        FBrush = brush;
        FBrushSet = true;
    }
}

void QtCanvas2D::BeginImage(int32_t left, int32_t top, int32_t width, int32_t height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FInImage = true;
    if (FClipped) {
        // The clip of the image before belongs to its place: the next operation that
        // needs one sets this image's.
        Unclip();
        FClipped = false;
    }
}

void QtCanvas2D::EndImages() {
    if (FClipped) Unclip();
    FClipped = FInImage = false;
    FLeft = FTop = 0;
}

void QtCanvas2D::SetPaintRect(const QRect& r) {
    FPaintRect = r;
    Unclip();
}

void QtCanvas2D::Unclip() {
    if (FPaintRect.isValid())
        FPainter.setClipRect(FPaintRect);
    else
        FPainter.setClipping(false);
}

bool QtCanvas2D::ClipFor(const QRect& r) {
    if (!FInImage) return true;
    // Wholly outside: the clip would leave nothing.
    if (r.right() < 0 || r.bottom() < 0 || r.left() >= FWidth || r.top() >= FHeight) return false;
    const bool inside = r.left() >= 0 && r.top() >= 0 && r.right() < FWidth && r.bottom() < FHeight;
    if (inside == !FClipped) return true;
    if (inside)
        Unclip();
    else
        FPainter.setClipRect(QRect(FLeft, FTop, FWidth, FHeight));
    FClipped = !inside;
    return true;
}

bool QtCanvas2D::ClipForPen(const QRect& r) {
    // A one-pixel pen stays on the points; a wider one reaches out by its joins and caps.
    const int32_t w = PenStyle() != psClear && PenWidth() > 1 ? 2 * PenWidth() : 0;
    return ClipFor(r.adjusted(-w, -w, w, w));
}

void QtCanvas2D::FrameImage(TColor c) {
    ClipFor(QRect(0, 0, FWidth, FHeight));
    FPainter.setPen(ToQColor(c));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawRect(FLeft, FTop, FWidth - 1, FHeight - 1);
    ForgetState();
}

void QtCanvas2D::Polyline(std::span<const TVec2> points) {
    if (points.empty()) return;
    Apply(false);
    QRect bounds;
    const Points q = ToQt(points, FLeft, FTop, bounds);
    if (!ClipForPen(bounds)) return;
    FPainter.drawPolyline(q.constData(), int(q.size()));
}

void QtCanvas2D::Polygon(std::span<const TVec2> points) {
    if (points.empty()) return;
    Apply(true);
    QRect bounds;
    const Points q = ToQt(points, FLeft, FTop, bounds);
    if (!ClipForPen(bounds)) return;
    FPainter.drawPolygon(q.constData(), int(q.size()));
}

void QtCanvas2D::Line(TVec2 a, TVec2 b) {
    Apply(false);
    if (!ClipForPen(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y))))) return;
    FPainter.drawLine(At(a.x, a.y), At(b.x, b.y));
}

void QtCanvas2D::Rectangle(const TPxlRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Apply(true);
    if (!ClipForPen(QRect(r.Left, r.Top, r.Width(), r.Height()))) return;
    FPainter.drawRect(QRect(At(r.Left, r.Top), QSize(r.Width() - 1, r.Height() - 1)));
}

void QtCanvas2D::FillRect(const TPxlRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (!ClipFor(QRect(r.Left, r.Top, r.Width(), r.Height()))) return;
    FPainter.fillRect(At(r), ToQColor(BrushColor()));
}

void QtCanvas2D::Ellipse(const TPxlRect& r) {
    Apply(true);
    // The curve's rounding may touch a pixel beyond its rectangle.
    if (!ClipForPen(QRect(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2))) return;
    FPainter.drawEllipse(QRect(At(r.Left, r.Top), QSize(r.Width() - 1, r.Height() - 1)));
}

void QtCanvas2D::SetPixel(int32_t x, int32_t y, TColor c) {
    if (!ClipFor(QRect(x, y, 1, 1))) return;
    FPainter.fillRect(x + FLeft, y + FTop, 1, 1, ToQColor(c));
}

// A text drawn once in its font and colour (the legends of buttons repeat thousands of
// times in a window): kept as a picture and copied. Main thread only.
// The key of a text in its font for the caches below (one buffer: no allocation per text).
static const std::string& TextKey(const TCanvasFont& f, std::string_view text) {
    static std::string key;
    key.clear();
    key.append(f.Name).append("|").append(std::to_string(f.Size)).append("|").append(std::to_string(f.Color));
    key.append("|").append(std::to_string(f.Style)).append("|").append(text);
    return key;
}

static const QImage& TextImage(const TCanvasFont& f, std::string_view text) {
    static std::unordered_map<std::string, QImage> cache;
    const std::string& key = TextKey(f, text);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 512) cache.clear();
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFont font = ToQFont(f);
    const QFontMetrics m(font);
    QImage img(std::max(1, m.horizontalAdvance(s)), std::max(1, m.height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(ToQColor(f.Color));
    p.drawText(img.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    p.end();
    return cache.emplace(key, img).first->second;
}

void QtCanvas2D::TextOut(int32_t x, int32_t y, std::string_view text) {
    if (text.empty()) return;
    const QImage& img = TextImage(Font(), text);
    if (!ClipFor(QRect(x, y, img.width(), img.height()))) return;
    const QPoint at = At(x, y);
    if (BrushStyle() != bsClear) FPainter.fillRect(QRect(at, img.size()), ToQColor(BrushColor()));
    FPainter.drawImage(at, img);
}

TVec2 QtCanvas2D::TextExtent(std::string_view text) {
    // Measured once per text and font: the buttons measure their legends at every paint.
    static std::unordered_map<std::string, TVec2> cache;
    const std::string& key = TextKey(Font(), text);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 512) cache.clear();
    const QFontMetrics m(ToQFont(Font()));
    const TVec2 extent{m.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))), m.height()};
    return cache.emplace(key, extent).first->second;
}

void QtCanvas2D::StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) {
    const QImage img = BitmapImage(bmp);
    if (img.isNull() || r.Width() <= 0 || r.Height() <= 0) return;
    if (!ClipFor(QRect(r.Left, r.Top, r.Width(), r.Height()))) return;
    const QRect target = At(r);
    if (mode == TCopyMode::SrcCopy) {
        // Transparent corners show the window beneath.
        FPainter.drawImage(target, img);
        return;
    }
    const QPainter::CompositionMode before = FPainter.compositionMode();
    const QImage prepared = ForRasterOp(img, mode, ToQColor(BrushColor()));
    switch (mode) {
        case TCopyMode::SrcAnd: FPainter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
        case TCopyMode::SrcPaint: FPainter.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
        case TCopyMode::SrcInvert: FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        default: FPainter.setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    FPainter.drawImage(target, prepared);
    FPainter.setCompositionMode(before);
}

// The pattern brush of a bitmap, made once per version of its pixels (a button face is
// filled with one at every paint). Main thread only.
static QBrush PatternBrush(const TBitmap& pattern, const QImage& img) {
    if (pattern.Version() == 0) return QBrush(img.copy());
    static std::unordered_map<uint64_t, QBrush> cache;
    auto it = cache.find(pattern.Version());
    if (it != cache.end()) return it->second;
    if (cache.size() > 256) cache.clear();
    return cache.emplace(pattern.Version(), QBrush(img.copy())).first->second;
}

// A rectangle of an image filled with a pattern that starts at the image's corner, made once
// per version of the pattern, place and size (the pattern fill costs a lookup per pixel; a
// window fills thousands of button faces of a few sizes). Main thread only.
static const QImage& PatternPatch(const TBitmap& pattern, const QImage& img, const TPxlRect& r) {
    struct TKey {
        uint64_t Version;
        int32_t Left, Top, Width, Height;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& k) const noexcept {
            uint64_t h = k.Version * 0x9E3779B97F4A7C15ull;
            for (int32_t v : {k.Left, k.Top, k.Width, k.Height}) h = (h ^ uint32_t(v)) * 0x100000001B3ull;
            return std::size_t(h);
        }
    };
    static std::unordered_map<TKey, QImage, THash> cache;
    const TKey key{pattern.Version(), r.Left, r.Top, r.Width(), r.Height()};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 256) cache.clear();
    QImage patch(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
    patch.fill(Qt::transparent);
    QPainter p(&patch);
    QBrush brush = PatternBrush(pattern, img);
    brush.setTransform(QTransform::fromTranslate(-r.Left, -r.Top));
    p.fillRect(patch.rect(), brush);
    p.end();
    return cache.emplace(key, std::move(patch)).first->second;
}

void QtCanvas2D::PatternFill(const TPxlRect& r, const TBitmap& pattern) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (!ClipFor(QRect(r.Left, r.Top, r.Width(), r.Height()))) return;
    const QImage img = BitmapImage(pattern);
    if (img.isNull()) return;
    constexpr int32_t kMaxPatchSide = 256;
    if (pattern.Version() != 0 && r.Width() <= kMaxPatchSide && r.Height() <= kMaxPatchSide) {
        FPainter.drawImage(At(r.Left, r.Top), PatternPatch(pattern, img, r));
        return;
    }
    // The pattern starts at the image's corner.
    QBrush brush = PatternBrush(pattern, img);
    brush.setTransform(QTransform::fromTranslate(FLeft, FTop));
    FPainter.fillRect(At(r), brush);
}

// The system's button colours (made once; the GUI paints in the main thread only).
static const QPalette& ButtonPalette() {
    static const QPalette pal = [] {
        QPalette p;
        p.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
        p.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Shadow, Qt::black);
        return p;
    }();
    return pal;
}

// The button frame of a size, raised or pushed: its two rings of lines are opaque, the face
// inside is left alone. Drawn once and copied (a window shows thousands of buttons of a few
// sizes; the frame's lines cost a pen each). Main thread only.
static const QImage& ButtonFrameImage(int width, int height, bool down) {
    static std::unordered_map<uint64_t, QImage> cache;
    const uint64_t key = (uint64_t(uint32_t(width)) << 32) | (uint64_t(uint32_t(height)) << 1) | (down ? 1u : 0u);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 256) cache.clear();
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    qDrawWinButton(&p, img.rect(), ButtonPalette(), down, nullptr);
    p.end();
    return cache.emplace(key, std::move(img)).first->second;
}

TPxlRect QtCanvas2D::ButtonFrame(const TPxlRect& r, bool down) {
    constexpr int32_t kMaxCachedSide = 512;
    if (r.Width() > 0 && r.Height() > 0 && r.Width() <= kMaxCachedSide && r.Height() <= kMaxCachedSide) {
        if (ClipFor(QRect(r.Left, r.Top, r.Width(), r.Height())))
            FPainter.drawImage(At(r.Left, r.Top), ButtonFrameImage(r.Width(), r.Height(), down));
    } else {
        // No size, or a huge one at a great zoom: the lines are drawn directly, clipped.
        ClipFor(QRect(-1, -1, FWidth + 2, FHeight + 2));
        qDrawWinButton(&FPainter, At(r), ButtonPalette(), down, nullptr);
        ForgetState();  // the frame draws with pens of its own
    }
    return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
}

}  // namespace korvex

namespace korvex::views::ui {

void InstallQtPictures() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitPictureResources();
        TPictureManager::InstallLoader([](const std::string& name, int32_t side) {
            if (!HasPictureResource(name)) throw EMakroException("Bild '" + name + "' fehlt unter den Bildern des Programms");
            return TBitmap::Resource(name, side, side);
        });
        InstallPictureDecoder([](std::span<const uint8_t> bytes, TBitmap& into) {
            QImage img;
            if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
            if (img.width() > MaxBitmapSide || img.height() > MaxBitmapSide) return false;
            img = img.convertToFormat(QImage::Format_ARGB32);
            TBitmap out(img.width(), img.height());
            for (int y = 0; y < img.height(); ++y)
                std::memcpy(out.Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width()),
                            img.constScanLine(y), static_cast<std::size_t>(img.width()) * 4);
            out.Touch();
            into = std::move(out);
            return true;
        });
    });
}

}  // namespace korvex::views::ui
