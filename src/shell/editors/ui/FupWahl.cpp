/*
 * Lets the user pick a diagram element from a grid of buttons, and turns a picked block kind into
 * a block from the block dialog. Columns holds captions and codes; the form makes a button of each
 * entry, and a click stores its code in Selected and ends the dialog. The palette's place lives on
 * between forms in two static offsets, read by the constructor and written by the destructor.
 */
#include "shell/editors/ui/FupWahl.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

#include "plc/editors/FupControlU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/StlCommand.h"
#include "shell/editors/ui/OpenBauDialog.h"

namespace korvex::editors::ui {

namespace {

struct TButton {
    const char* Caption;
    int32_t Code;  // a command, or a block chooser (FupBlockCode)
};

// The five columns, top to bottom.
const std::vector<std::vector<TButton>>& Columns() {
    static const std::vector<std::vector<TButton>> cols = {
        {{"Und", u__tok}, {"Oder", o__tok}, {"Exclusiv Oder", x__tok}, {"SR-Flipflop", SR_tok},
         {"RS-FlipFlop", RS_tok}, {"Steigende Flanke", FP_tok}, {"Fallende Flanke", FN_tok},
         {"Zwischen Merker", ZW_tok}, {"= Zuweisung", gl_tok}, {"S Setzen", s__tok}, {"R Ruecksetzen", r__tok},
         {"+ Int", pI_tok}, {"-- Int", mI_tok}, {"* Int", xI_tok}, {"/ Int", dI_tok}, {"> Int", gI_tok},
         {"< Int", kI_tok}, {">= Int", ggItok}, {"<= Int", kgItok}, {"== Int", glItok}, {"<> Int", ugItok},
         {"UW", UW_tok}, {"OW", OW_tok}, {"XOW", XOWtok}},
        {{"Einschaltverz.", SE_tok}, {"Ausschaltverz", SA_tok}, {"Impuls", SI_tok}, {"Verl. Impuls", SV_tok},
         {"Speich. Einsch.", SS_tok}, {"Zähler vorw.", ZV_tok}, {"Zähler rückw.", ZR_tok}, {"Zähler", Z__tok},
         {"+ DInt", pD_tok}, {"-- DInt", mD_tok}, {"* DInt", xD_tok}, {"/ DInt", dD_tok}, {"> DInt", gD_tok},
         {"< DInt", kD_tok}, {">= DInt", ggDtok}, {"<= DInt", kgDtok}, {"== DInt", glDtok}, {"<> DInt", ugDtok},
         {"UD", UD_tok}, {"OD", OD_tok}, {"XOD", XODtok}},
        {{"Verzweigung", VerTok}, {"FB", FupBlockCode(FB_Opt)}, {"FC", FupBlockCode(FC_Opt)},
         {"SFB", FupBlockCode(SFBOpt)}, {"SFC", FupBlockCode(SFCOpt)}, {"Auf DB", FupBlockCode(DB_Opt)},
         {"Auf DI", FupBlockCode(DI_Opt)},
         {"JMP", spa__tok}, {"JMPN", spbn_tok}, {"Label", LBLtok}, {"+ Real", pR_tok}, {"-- Real", mR_tok},
         {"* Real", xR_tok}, {"/ Real", dR_tok}, {"> Real", gR_tok}, {"< Real", kR_tok}, {">= Real", ggRtok},
         {"<= Real", kgRtok}, {"== Real", glRtok}, {"<> Real", ugRtok}, {"Round", RND__tok}, {"Round -", RNDm_tok},
         {"Round +", RNDp_tok}, {"Trunc", TRUNCtok}},
        {{"MOVE", MoveTok}, {"BCD -> INT", BTI__tok}, {"BCD -> DINT", BTD__tok}, {"INT -> BCD", ITB__tok},
         {"DINT -> BCD", DTB__tok}, {"INT -> DINT", ITD__tok}, {"DINT -> REAL", DTR__tok}, {"INT -> REAL", iTR__tok},
         {"DINT -> REAL", DTLR_tok}, {"INT -> REAL", iTLR_tok}, {"+ LReal", pLR_tok}, {"-- LReal", mLR_tok},
         {"* LReal", xLR_tok}, {"/ LReal", dLR_tok}, {"> LReal", gLR_tok}, {"< LReal", kLR_tok},
         {">= LReal", ggLRtok}, {"<= LReal", kgLRtok}, {"== LReal", glLRtok}, {"<> LReal", ugLRtok},
         {"LRound", LRND__tok}, {"LRound -", LRNDm_tok}, {"LRound +", LRNDp_tok}, {"LTrunc", LTRUNCtok}},
        {{"SLW", SLW_tok}, {"SRW", SRW_tok}, {"SSI", SSI_tok}, {"SLD", SLD_tok}, {"SRD", SRD_tok}, {"SSD", SSD_tok},
         {"RLD", RLD_tok}, {"RRD", RRD_tok}, {"Invert INT     ", INVItok}, {"Invert DINT   ", INVDtok},
         {"Negate INT  ", NEGItok}, {"Negate DINT", NEGDtok}, {"Negate REAL", NEGRtok},
         {"Negate LREAL", NEGLRtok}, {"ABS (REAL)", ABS_tok}, {"LABS (LREAL)", LABStok}},
    };
    return cols;
}

}  // namespace

int32_t& FupWahlTopOffset() {
    static int32_t v = 0;
    return v;
}

int32_t& FupWahlLeftOffset() {
    static int32_t v = 0;
    return v;
}

TFupWahlForm::TFupWahlForm(TDar dar, QWidget* mainForm) : QDialog(mainForm), WahlDar(dar) {
    setObjectName(QStringLiteral("FupWahlForm"));
    setWindowTitle(QStringLiteral("Auswahl eines FUP-Elementes"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(523, 533);
    // The buttons' captions fit their 90 pixels in a small font.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    static const int xs[] = {8, 114, 218, 322, 426};
    const auto& cols = Columns();
    for (std::size_t c = 0; c < cols.size(); ++c) {
        // Rows are 21 pixels apart: the 24th button of a full column sits at 8 + 23 * 21 = 491 and
        // ends at 509, inside the height of 533.
        int y = 8;
        for (const TButton& b : cols[c]) {
            // The table is static and shared by all palettes, so NOT is put into a copy; the
            // object name still follows column and position.
            TButton shown = b;
            // In LAD the third button is the NOT contact.
            if (dar == ndKOP && b.Code == x__tok) shown = {"NOT", NOTtok};
            auto* button = new QPushButton(QString::fromUtf8(shown.Caption), this);
            button->setObjectName(QStringLiteral("Fup_%1_%2").arg(c).arg(y));
            button->setGeometry(c == 4 && std::string_view(b.Caption) == "LABS (LREAL)" ? 425 : xs[c], y, 90, 18);
            // Push buttons in a dialog are auto-default; turned off, none becomes the default
            // button that Enter presses.
            button->setAutoDefault(false);
            // The code is captured by value, since shown ends with this loop pass, before any
            // click.
            connect(button, &QPushButton::clicked, this, [this, code = shown.Code] {
                Selected = code;
                accept();
            });
            y += 21;
        }
    }
    for (int x : {105, 210, 314, 418}) {
        auto* bevel = new QFrame(this);
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(x, 0, 2, 497);
    }
    const QWidget* main = mainForm ? mainForm->window() : nullptr;
    const QRect area = main ? main->geometry() : QRect(0, 0, 1024, 768);
    // The centred place relative to the main window's corner, kept for the destructor. With the
    // fallback area of 1024 x 768, StartTop is (768 - 533) / 2 = 117; a stored offset of 200 gives
    // 317, which is cut to 768 - 533 = 235.
    StartTop = (area.height() - height()) / 2;
    StartLeft = (area.width() - width()) / 2;
    int top = StartTop, left = StartLeft;
    if (FupWahlTopOffset() != 0) top = std::max(0, std::min(StartTop + FupWahlTopOffset(), area.height() - height()));
    if (FupWahlLeftOffset() != 0)
        left = std::max(0, std::min(StartLeft + FupWahlLeftOffset(), area.width() - width()));
    // Needed when no offset is stored and the main window is lower than the palette: a height of
    // 400 gives -66, which becomes 0.
    top = std::max(top, 0);
    move(area.left() + left, area.top() + top);
}

// Runs after a cancelled choice too. The offset counts from the centred place, not from the
// screen, so the next palette follows a main window that has moved: 150 below the window's top
// with StartTop 117 stores 33.
TFupWahlForm::~TFupWahlForm() {
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = main ? main->geometry() : QRect(0, 0, 1024, 768);
    FupWahlTopOffset() = y() - area.top() - StartTop;
    FupWahlLeftOffset() = x() - area.left() - StartLeft;
}

void TFupWahlForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

int32_t ChooseFupElement(TDar dar, QWidget* mainForm) {
    TFupWahlForm form(dar, mainForm);
    return form.exec() == QDialog::Accepted ? form.Selected : -1;
}

void ChooseFupBlock(TFupControl& control, TOpt kind) {
    const bool db = kind == DB_Opt || kind == DI_Opt;
    TSearchFilter filter = sfDB;
    // DB and DI both search the data blocks; a different kind without a search filter ends here
    // with no dialog.
    if (!db && !SearchFilterOfKind(kind, filter)) return;
    const std::string file = SelectBau(SearchFilterBit(filter), db ? "Datenbaustein wählen" : "Baustein wählen");
    if (file.empty()) return;
    TOpt chosen = O__Opt;
    int16_t nr = 0;
    FileNameToBauTypNr(file, chosen, nr);
    // The kind read from the file name must match the request. A data block comes back as DB_Opt
    // even when DI_Opt was asked for; an FC chosen for a requested FB is dropped, as is a negative
    // number.
    if (nr < 0 || (!db && chosen != kind) || (db && chosen != DB_Opt)) return;
    control.Activate();
    // Passes kind and not chosen, because only kind still tells DI_Opt from DB_Opt.
    control.NewBlockElem(kind, nr);
}

}  // namespace korvex::editors::ui
