/*
 * Converts a label's font record to a QFont and back, and puts the platform's font chooser into
 * TElSchrift's FontDialog hook. The hook starts from the record's font and returns the choice
 * merged into that record, or nothing on cancel.
 */
#include "elements/signal/ui/FontDialog.h"

#include <QFontDialog>
#include <QPointer>
#include <cmath>

#include "elements/signal/ElDisplays.h"

namespace korvex::ui {

QFont FontOf(const korvex::TFontRec& f) {
    QFont font(QString::fromStdString(f.Name));
    font.setPointSize(f.Size > 0 ? f.Size : 8);
    font.setBold((f.Style & 1) != 0);
    font.setItalic((f.Style & 2) != 0);
    font.setUnderline((f.Style & 4) != 0);
    font.setStrikeOut((f.Style & 8) != 0);
    return font;
}

korvex::TFontRec FontRecOf(const QFont& font, const korvex::TFontRec& base) {
    korvex::TFontRec f = base;
    f.Name = font.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; the old size then stays and also gives the
    // height below: 9 points become -12.
    if (font.pointSize() > 0) f.Size = font.pointSize();
    // The height in pixels of a 96 dpi screen, negative as a character height.
    f.Height = -static_cast<int32_t>(std::lround(f.Size * 96.0 / 72.0));
    f.Style = static_cast<uint8_t>((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                                   (font.strikeOut() ? 8 : 0));
    return f;
}

void InstallFontDialog(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    TElSchrift::FontDialog = [owner](const korvex::TFontRec& f) -> std::optional<korvex::TFontRec> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, FontOf(f), owner.data());
        if (!ok) return std::nullopt;
        return FontRecOf(chosen, f);
    };
}

}  // namespace korvex::ui
