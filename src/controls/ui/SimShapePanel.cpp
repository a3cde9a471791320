/*
 * Builds one radio button per shape choice and, for choices with a cut, a hidden sub-panel with
 * direction buttons and a drawn outline. FButtons, FSubs and FDirButtons run parallel to
 * SimShapeChoices(), so one index finds everything that belongs to an item. User clicks write into
 * the chooser model, and Refresh carries the model's state back to the widgets. The two value
 * panels exist once and move into whichever sub-panel is active.
 */
#include "controls/ui/SimShapePanel.h"

#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/UnitPanels.h"
#include "plant/SimShapeChoice.h"

T4ContPic::T4ContPic(bool symmetric, QWidget* parent) : QWidget(parent), FSymmetric(symmetric) {}

// The first point comes again at the end because drawPolyline does not close a figure. In a 270 ×
// 130 picture the symmetric outline runs (44,126), (226,126), (266,70), (266,4), (4,4), (4,70) and
// back to (44,126), so a bevel is 40 wide and 56 high.
std::vector<QPoint> T4ContPic::Outline() const {
    const int W = width(), H = height();
    if (FSymmetric)
        return {{44, H - 4}, {W - 44, H - 4}, {W - 4, H - 60}, {W - 4, 4}, {4, 4}, {4, H - 60}, {44, H - 4}};
    return {{44, H - 4}, {W - 4, H - 4}, {W - 4, 4}, {4, 4}, {4, H - 60}, {44, H - 4}};
}

void T4ContPic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Qt::blue));
    const std::vector<QPoint> pts = Outline();
    p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

TSimShapePanel::TSimShapePanel(QWidget* parent) : TCustomPanelKorvex(parent) {
    setObjectName(QStringLiteral("SimShapePanel"));
    resize(550, 200);
    setMinimumSize(550, 270);
    FGroup = new QGroupBox(QStringLiteral("Tatsächliche Form"), this);
    FGroup->setGeometry(8, 8, 191, 194);
    const auto& items = SimShapeChoices();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(QString::fromStdString(items[i].Text), FGroup);
        b->setGeometry(4, 12 + 18 * static_cast<int>(i), 180, 18);
        b->setEnabled(items[i].Selectable);
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (!FRefreshing) ButtonClick(static_cast<int32_t>(i));
        });
        // All three lists grow before BuildSub runs, since it writes to FSubs and FDirButtons at
        // this item's index.
        FButtons.push_back(b);
        FSubs.push_back(nullptr);
        FDirButtons.emplace_back();
        if (items[i].HasCut()) BuildSub(static_cast<int>(i));
    }
    // Set only once the buttons exist, because Refresh walks over them.
    OnChanged = [this] { Refresh(); };
    Refresh();
}

// The model base is destroyed after this class's members, so the callback into Refresh must be
// gone by then.
TSimShapePanel::~TSimShapePanel() { OnChanged = nullptr; }

void TSimShapePanel::BuildSub(int index) {
    const TSimShapeChoice& item = SimShapeChoices()[static_cast<std::size_t>(index)];
    const bool symmetric = item.Directions.size() == 2;
    auto* sub = new QFrame(this);
    sub->setObjectName(QString::fromStdString(symmetric ? "PContSym" : "PContASym"));
    sub->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sub->setGeometry(width() - 326, 8, 298, 258);
    auto* dirs = new QGroupBox(QString::fromStdString(item.DirectionCaption), sub);
    dirs->setGeometry(8, 5, 281, symmetric ? 36 : 56);
    int n = 0;
    for (const auto& [caption, value] : item.Directions) {
        auto* r = new QRadioButton(QString::fromStdString(caption), dirs);
        // Two buttons to a row: n = 3 lands at x = 6 + 135 = 141 and y = 14 + 18 = 32.
        r->setGeometry(6 + (n % 2) * 135, 14 + (n / 2) * 18, 130, 18);
        connect(r, &QRadioButton::clicked, this, [this, v = value] { Direction = v; });
        FDirButtons[static_cast<std::size_t>(index)].push_back(r);
        ++n;
    }
    // The two value panels are shared by both sub-panels (one is shown at a time).
    if (!FA) {
        // The parent is provisional; Refresh moves both panels into the active sub-panel.
        FA = new TComPanel(this);
        FB = new TComPanel(this);
        FA->setObjectName(QStringLiteral("cpValueA_my"));
        FB->setObjectName(QStringLiteral("cpValueB_my"));
        FA->CaptionLabel()->setText(QStringLiteral("a"));
        FB->CaptionLabel()->setText(QStringLiteral("b"));
        for (TComPanel* p : {FA, FB}) {
            p->SetUnitsSetType(usWaySet);
            p->SetMinVal(0);
            p->SetMaxVal(100);
            p->SetNegAllowed(false);
            p->SetEditWidth(70);
            p->OnUserChange = [this, p] {
                (p == FA ? ValueA : ValueB).SetWert_SI(p->GetWert_SI());
            };
        }
    }
    auto* pic = new T4ContPic(symmetric, sub);
    pic->setGeometry(8, 120, 270, 130);
    sub->hide();
    FSubs[static_cast<std::size_t>(index)] = sub;
}

// Gives nullptr for an index out of range as well as for an item without a cut.
QWidget* TSimShapePanel::SubPanel(int index) const {
    return index >= 0 && index < static_cast<int>(FSubs.size()) ? FSubs[static_cast<std::size_t>(index)] : nullptr;
}

void TSimShapePanel::Refresh() {
    FRefreshing = true;
    // Qt refuses to uncheck the checked button of an auto-exclusive group directly; checking the
    // chosen one clears the former.
    for (std::size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->setChecked(static_cast<int32_t>(i) == Checked());
    const auto& items = SimShapeChoices();
    for (std::size_t i = 0; i < FSubs.size(); ++i) {
        if (!FSubs[i]) continue;
        const bool active = static_cast<int32_t>(i) == ActiveSubPanel();
        FSubs[i]->setVisible(active);
        if (!active) continue;
        for (std::size_t k = 0; k < FDirButtons[i].size(); ++k)
            FDirButtons[i][k]->setChecked(items[i].Directions[k].second == Direction);
        const bool symmetric = items[i].Directions.size() == 2;
        // A change of parent hides a widget and resets its position, so the geometry is set
        // afterwards and show() is called at the end. Show() with a capital is the panel's own
        // method.
        FA->setParent(FSubs[i]);
        FB->setParent(FSubs[i]);
        FA->setGeometry(8, symmetric ? 48 : 64, 220, 26);
        FB->setGeometry(8, symmetric ? 78 : 94, 220, 26);
        FA->SetWert_SI(ValueA.GetWert_SI());
        FB->SetWert_SI(ValueB.GetWert_SI());
        FA->Show();
        FB->Show();
        FA->show();
        FB->show();
    }
    FRefreshing = false;
}
