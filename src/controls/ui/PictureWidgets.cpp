#include "controls/ui/PictureWidgets.h"

#include <QFileDialog>
#include <QPixmap>
#include <filesystem>

#include "controls/ui/ControlsKorvex.h"
#include "core/Projekt.h"
#include "core/platform/AtomicFile.h"

using korvex::ui::Qs;
using korvex::ui::Ss;

namespace {

// Far beyond the bitmaps of element pictures.
constexpr korvex::platform::FileLimit PictureFileLimit{size_t{64} << 20, "a picture"};

}  // namespace

// ---- preview ----

TImagePanel::TImagePanel(QWidget* parent) : QFrame(parent) {
    resize(75, 70);
    FCaptionLbl = new QLabel(this);
    FCaptionLbl->move(4, 1);
    FImageLbl = new QLabel(this);
    FImageLbl->setAlignment(Qt::AlignCenter);
    FSizeLbl = new QLabel(QStringLiteral("(empty)"), this);
    Arrange();
}

void TImagePanel::Arrange() {
    FImageLbl->setGeometry(2, FCaptionLbl->y() + FCaptionLbl->height() + 4, width() - 4, height() - 40);
    FSizeLbl->move(4, height() - FSizeLbl->height() - 2);
}

void TImagePanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Arrange();
}

void TImagePanel::SetBitMap(const QImage* image) {
    FImage = image ? *image : QImage();
    FImageLbl->setPixmap(FImage.isNull() ? QPixmap() : QPixmap::fromImage(FImage));
    FSizeLbl->setText(FImage.isNull() ? QStringLiteral("(empty)")
                                      : QStringLiteral("%1 x %2").arg(FImage.width()).arg(FImage.height()));
    FSizeLbl->adjustSize();
}

TPictureSelectPanel::TPictureSelectPanel(QWidget* parent) : QFrame(parent) {
    resize(200, 75);
    FCaptionLbl = new QLabel(this);
    FCaptionLbl->setObjectName(QStringLiteral("CaptionLbl"));
    FCaptionLbl->move(4, 2);
    FEdit = new QLineEdit(this);
    BChange = new QToolButton(this);
    BChange->setText(QStringLiteral("..."));
    BClear = new QPushButton(QStringLiteral("Clear Bitmap"), this);
    BClear->move(4, 48);
    resizeEvent(nullptr);
}

void TPictureSelectPanel::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) QFrame::resizeEvent(event);
    FEdit->setGeometry(4, 20, width() - 4 - 34, 21);
    BChange->setGeometry(width() - 30, 20, 25, 21);
}

void TPictureSelectPanel::SetText(const std::string& t) { FEdit->setText(Qs(t)); }
std::string TPictureSelectPanel::Text() const { return Ss(FEdit->text()); }

// ---- the two pictures ----

bool TPictureZwei::LoadOne(size_t index, QImage& into) {
    into = QImage();
    try {
        // A picture named without a folder is one of the project folder's.
        const std::filesystem::path folder(ProjectFolder ? ProjectFolder() : ::ProjectFolder());
        std::filesystem::path source(FStrings[index]);
        if (source.is_relative() && !folder.empty()) source = folder / source;
        const std::string bytes = korvex::platform::ReadWholeFile(source, PictureFileLimit);
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
            return false;
        if (folder.empty()) {
            // A new project without a folder keeps the picture where it is until it has one.
            into = image;
            return true;
        }
        // Two pictures of one name from different folders must not overwrite each other:
        // a name held by another picture gets a number.
        std::filesystem::path target = folder / source.filename();
        for (int n = 1; std::filesystem::exists(target) &&
                        korvex::platform::ReadWholeFile(target, PictureFileLimit) != bytes;
             ++n)
            target = folder / (source.stem().string() + "_" + std::to_string(n) + source.extension().string());
        korvex::platform::SaveFileIfChanged(target, bytes);
        FStrings[index] = target.filename().string();
        into = image;
        return true;
    } catch (...) {
        into = QImage();
        return false;
    }
}

void TPictureZwei::LoadBitMaps() {
    if (FStrings.empty()) return;
    LoadOne(0, FOwn);
    if (FStrings.size() < 2) {
        FGrayed = QImage();
        GrayedOwnBitMap();
    } else {
        LoadOne(1, FAus);
    }
    Changed = true;
}

void TPictureZwei::ClearBitmap0() {
    if (FOwn.isNull()) return;
    FOwn = QImage();
    FGrayed = QImage();
    FStrings.clear();
}

void TPictureZwei::ClearBitmap1() {
    if (FAus.isNull()) return;
    FAus = QImage();
    if (FStrings.size() > 1) FStrings.resize(1);
}

void TPictureZwei::ShowPanels() {
    if (FPanel0) {
        FPanel0->SetText(FStrings.empty() ? std::string() : FStrings[0]);
        if (FPanel0->Preview) FPanel0->Preview->SetBitMap(OwnBitMap());
    }
    if (FPanel1) {
        FPanel1->SetText(FStrings.size() < 2 ? std::string() : FStrings[1]);
        if (FPanel1->Preview) FPanel1->Preview->SetBitMap(AusBitMap());
    }
}

void TPictureZwei::SetData(TPictureSelectPanel* panel0, TPictureSelectPanel* panel1) {
    FPanel0 = panel0;
    FPanel1 = panel1;
    if (panel0) {
        QObject::connect(panel0->BChange, &QToolButton::clicked, [this] { ChangeBitmap(0); });
        QObject::connect(panel0->BClear, &QPushButton::clicked, [this] { ClearBitmap0Click(); });
    }
    if (panel1) {
        QObject::connect(panel1->BChange, &QToolButton::clicked, [this] { ChangeBitmap(1); });
        QObject::connect(panel1->BClear, &QPushButton::clicked, [this] { ClearBitmap1Click(); });
    }
    ShowPanels();
    Changed = false;
}

void TPictureZwei::ChangeBitmap(int index) {
    const size_t i = index == 0 ? 0 : 1;
    const std::string start = i < FStrings.size() ? FStrings[i] : std::string();
    std::optional<std::string> chosen;
    if (ChooseFile) {
        chosen = ChooseFile(start);
    } else {
        const QString folder = Qs(ProjectFolder ? ProjectFolder() : ::ProjectFolder());
        const QString f = QFileDialog::getOpenFileName(nullptr, QString(), start.empty() ? folder : Qs(start),
                                                       QStringLiteral("Bitmaps (*.bmp);;Alle Dateien (*.*)"));
        if (!f.isEmpty()) chosen = Ss(f);
    }
    if (!chosen) return;
    if (i == 0) {
        if (FStrings.empty())
            FStrings.push_back(*chosen);
        else
            FStrings[0] = *chosen;
    } else {
        if (FStrings.empty()) FStrings.emplace_back();
        if (FStrings.size() < 2)
            FStrings.push_back(*chosen);
        else
            FStrings[1] = *chosen;
    }
    LoadBitMaps();
    ShowPanels();
}

void TPictureZwei::ClearBitmap0Click() {
    ClearBitmap0();
    ShowPanels();
}

void TPictureZwei::ClearBitmap1Click() {
    ClearBitmap1();
    ShowPanels();
}

std::optional<QSize> TPictureZwei::GetOrgSize() const {
    if (FOwn.isNull()) return std::nullopt;
    return FOwn.size();
}

std::optional<QSize> TPictureZwei::GetOrgSizeWithBorder() const {
    auto s = GetOrgSize();
    if (s) *s += QSize(4, 4);
    return s;
}

const QImage* TPictureZwei::GrayedOwnBitMap() {
    if (FOwn.isNull()) return nullptr;
    if (FGrayed.isNull()) {
        FGrayed = FOwn.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < FGrayed.height(); ++y)
            for (int x = 0; x < FGrayed.width(); ++x)
                if ((x + y) % 2 == 0) FGrayed.setPixel(x, y, qRgb(255, 255, 255));
    }
    return &FGrayed;
}
