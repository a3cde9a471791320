#pragma once
// The editor's document and the comment's model: what the QTextEdit shows is built from
// the paragraphs and runs, and read back into them for the save.

#include <QTextDocument>

#include "companions/comment-editor/RtfDocument.h"

namespace korvex::mirtane::ui {

void FillDocument(QTextDocument& target, const TRtfDocument& doc);
TRtfDocument ReadDocument(const QTextDocument& source);

}  // namespace korvex::mirtane::ui
