/*
 * Copies a comment between the RTF model and Qt's text document, one model paragraph to one text
 * block. FillDocument rebuilds the target from scratch, and ReadDocument walks the blocks and
 * their fragments to build a new model. Both go through the same pairs of ToQt and FromQt helpers
 * and the same twips scale, so a change to one direction needs its counterpart in the other.
 * Formatting that the helpers don't handle is not carried over.
 */
#include "companions/comment-editor/ui/RichTextConvert.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace korvex::mirtane::ui {

namespace {

// Twips to the document's pixels and back: 20 twips a point, 4/3 pixel a point (the
// ruler's scale), so 15 twips a pixel.
constexpr double TwipsPerPixel = 15.0;

Qt::Alignment ToQt(TRtfAlign a) {
    switch (a) {
        case TRtfAlign::Right: return Qt::AlignRight;
        case TRtfAlign::Center: return Qt::AlignHCenter;
        case TRtfAlign::Justify: return Qt::AlignJustify;
        case TRtfAlign::Left: break;
    }
    return Qt::AlignLeft;
}

TRtfAlign FromQt(Qt::Alignment a) {
    if (a & Qt::AlignRight) return TRtfAlign::Right;
    if (a & Qt::AlignHCenter) return TRtfAlign::Center;
    if (a & Qt::AlignJustify) return TRtfAlign::Justify;
    return TRtfAlign::Left;
}

QTextCharFormat ToQt(const TRtfFormat& f) {
    QTextCharFormat c;
    c.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.Italic);
    c.setFontUnderline(f.Underline);
    // An empty font name or a size of 0 sets no property, so the text follows the document's
    // default font.
    if (!f.Font.empty()) c.setFontFamilies({QString::fromStdString(f.Font)});
    if (f.HalfPoints > 0) c.setFontPointSize(f.HalfPoints / 2.0);
    return c;
}

TRtfFormat FromQt(const QTextCharFormat& c, const QString& defaultFamily) {
    TRtfFormat f;
    // The model knows only bold or not: weights from DemiBold up count as bold and come back as
    // plain Bold.
    f.Bold = c.fontWeight() >= QFont::DemiBold;
    f.Italic = c.fontItalic();
    f.Underline = c.fontUnderline();
    const QStringList families = c.fontFamilies().toStringList();
    // Text in the default family is stored without a name, the counterpart of the empty name in
    // ToQt.
    if (!families.isEmpty() && families.front() != defaultFamily) f.Font = families.front().toStdString();
    // Rounds to whole half points: 10.5 pt becomes 21, which ToQt turns back into 10.5.
    if (c.fontPointSize() > 0) f.HalfPoints = static_cast<int32_t>(c.fontPointSize() * 2 + 0.5);
    return f;
}

}  // namespace

void FillDocument(QTextDocument& target, const TRtfDocument& doc) {
    target.clear();
    QTextCursor cursor(&target);
    for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
        const TRtfParagraph& p = doc.Paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(ToQt(p.Align));
        block.setLeftMargin(p.LeftIndent / TwipsPerPixel);
        block.setTextIndent(p.FirstIndent / TwipsPerPixel);
        block.setRightMargin(p.RightIndent / TwipsPerPixel);
        // A cleared document still holds one empty block. The first paragraph formats that one,
        // since inserting a block here would leave a blank line on top.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        if (p.Bullet) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            // Each bulleted paragraph becomes a list of its own with one item.
            cursor.createList(list);
        }
        for (const TRtfRun& r : p.Runs) {
            // A line break inside the paragraph is the editor's line separator.
            QString text = QString::fromStdString(r.Text);
            // Left as a newline, it would make insertText start a new block and split the
            // paragraph in two.
            text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
            cursor.insertText(text, ToQt(r.Format));
        }
    }
    // Filling marks the document as modified, so the flag is reset last.
    target.setModified(false);
}

TRtfDocument ReadDocument(const QTextDocument& source) {
    TRtfDocument doc;
    const QString defaultFamily = source.defaultFont().family();
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
        TRtfParagraph p;
        const QTextBlockFormat bf = b.blockFormat();
        p.Align = FromQt(bf.alignment());
        p.LeftIndent = static_cast<int32_t>(bf.leftMargin() * TwipsPerPixel + 0.5);
        // The cast cuts towards zero, so a hanging indent needs -0.5 to round properly: -24 pixels
        // give -360.5 and then -360, where +0.5 would give -359.
        p.FirstIndent = static_cast<int32_t>(bf.textIndent() * TwipsPerPixel + (bf.textIndent() < 0 ? -0.5 : 0.5));
        p.RightIndent = static_cast<int32_t>(bf.rightMargin() * TwipsPerPixel + 0.5);
        p.Bullet = b.textList() != nullptr;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            QString text = frag.text();
            text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
            text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
            const TRtfFormat f = FromQt(frag.charFormat(), defaultFamily);
            // Qt also splits fragments on properties the model lacks, such as colour; neighbours
            // that look equal to the model are joined into one run.
            if (!p.Runs.empty() && p.Runs.back().Format == f)
                p.Runs.back().Text += text.toStdString();
            else
                p.Runs.push_back({text.toStdString(), f});
        }
        // An empty block is kept as a paragraph without runs, so blank lines survive; an empty
        // document gives one such paragraph.
        doc.Paragraphs.push_back(std::move(p));
    }
    return doc;
}

}  // namespace korvex::mirtane::ui
