#pragma once
// Choosing, previewing and keeping the two bitmaps of an LED or push-button element: the
// "on" picture and an optional "off" picture (without one a veiled copy of the "on" picture
// serves). The element keeps only the bare file names, relative to the project folder,
// where a copy of each chosen bitmap is saved.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TImagePanel : public QFrame {
public:
    explicit TImagePanel(QWidget* parent = nullptr);
    // A copy of the bitmap, or none; the size label shows "w x h" or "(empty)".
    void SetBitMap(const QImage* image);
    const QImage& BitMap() const noexcept { return FImage; }
    void SetPanelCaption(const QString& c) { FCaptionLbl->setText(c); }
    QLabel* SizeLabel() const noexcept { return FSizeLbl; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    QLabel* FCaptionLbl;
    QLabel* FImageLbl;
    QLabel* FSizeLbl;
    QImage FImage;
};

class TPictureSelectPanel : public QFrame {
public:
    explicit TPictureSelectPanel(QWidget* parent = nullptr);
    void SetPanelCaption(const QString& c) { FCaptionLbl->setText(c); }
    void SetText(const std::string& t);
    std::string Text() const;
    TImagePanel* Preview = nullptr;
    QToolButton* BChange;
    QPushButton* BClear;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FCaptionLbl;
    QLineEdit* FEdit;
};

class TPictureZwei {
public:
    // `names`: the element's list (item 0 the "on" picture, item 1 the "off" picture).
    explicit TPictureZwei(std::vector<std::string>& names) : FStrings(names) {}
    // Loads the named files, keeps bare names and saves a copy of each in the project
    // folder. A file that cannot be read leaves that bitmap absent.
    void LoadBitMaps();
    void ClearBitmap0();
    void ClearBitmap1();
    void SetData(TPictureSelectPanel* panel0, TPictureSelectPanel* panel1);
    void ChangeBitmap(int index);
    void ClearBitmap0Click();
    void ClearBitmap1Click();
    // Width and height of the "on" bitmap (plus 4 with border); none without one.
    std::optional<QSize> GetOrgSize() const;
    std::optional<QSize> GetOrgSizeWithBorder() const;
    // The "on" bitmap veiled: white where x + y is even; built once.
    const QImage* GrayedOwnBitMap();
    const QImage* OwnBitMap() const { return FOwn.isNull() ? nullptr : &FOwn; }
    const QImage* AusBitMap() const { return FAus.isNull() ? nullptr : &FAus; }
    bool Changed = false;
    // The project folder (default: the current folder) and the file chooser (default: a
    // file dialog), replaceable for tests.
    std::function<std::string()> ProjectFolder;
    std::function<std::optional<std::string>(const std::string& start)> ChooseFile;

private:
    bool LoadOne(size_t index, QImage& into);
    void ShowPanels();
    std::vector<std::string>& FStrings;
    TPictureSelectPanel* FPanel0 = nullptr;
    TPictureSelectPanel* FPanel1 = nullptr;
    QImage FOwn, FAus, FGrayed;
};
