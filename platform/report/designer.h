#pragma once
// The template designer: a page with its bands one under the other, a panel of the selected
// object's, band's and page's properties, and the names the template can print.
//
//     DesignerSources sources;
//     sources.variables = {"comName", "ghsName"};
//     sources.datasets = {{"frxDBDataset1", {"g_sn", "g_name", "jh_sl"}}};
//     if (designTemplate(this, folder.file("report/cgjh.rpt.json"), sources)) ...;
//
// Keys on the page: arrows move the selection by 1 mm, Shift+arrows resize it, Delete removes
// it, Tab goes to the next object, Ctrl+Z / Ctrl+Y undo and redo, Ctrl+C / Ctrl+V copy and
// paste; anywhere: Ctrl+S saves, Esc closes (asking to save a changed template).

#include "platform/report/designermodel.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarv::platform::report {

class Report;

// What the printing forms give a template: names offered for insertion and, optionally, a
// filler of sample values for the preview.
struct DesignerSources {
    QStringList variables;
    std::vector<std::pair<QString, QStringList>> datasets;
    std::function<void(Report&)> sample;
};

// Opens the designer modally (through runDialog) on the template at `path`, a missing file
// giving an empty report; saving writes it back there. True when the user saved.
bool designTemplate(QWidget* parent, const QString& path, const DesignerSources& sources = {});

// The page as designed: what is on it at its place, band captions between the bands.
class DesignerPageView : public QWidget {
    Q_OBJECT
public:
    explicit DesignerPageView(DesignerDocument& doc, QWidget* parent = nullptr);

    double pixelsPerMm() const { return scale_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // Pictures are named relative to this folder (the program folder).
    void setBaseFolder(const QString& folder) { baseFolder_ = folder; update(); }
    // Where an object and a band's printing area are drawn, in the view's pixels.
    QRectF objectRect(int band, int object) const;
    QRectF bandRect(int band) const;
    QSize sizeHint() const override;

signals:
    void objectActivated(); // double click on an object: edit its text

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Drag { None, Move, Resize, LineEnd, BandHeight, Rubber };
    struct Hit {
        int band = -1;
        int object = -1;
        int handle = -1;        // corner 0..3 (tl, tr, br, bl) or line end 0/1
        bool bandEdge = false;  // on a band's bottom edge
    };
    Hit hitTest(const QPointF& p) const;
    double bandTop(int band) const; // y of the band's printing area
    double pageLeft() const;
    QRectF pageRect() const;
    std::vector<QRectF> handles(int band, int object) const;
    void paintBand(QPainter& p, int band) const;
    void paintObject(QPainter& p, const Object& o, const QRectF& r) const;
    void relayout();

    DesignerDocument& doc_;
    QString baseFolder_;
    double zoom_ = 1.0;
    double scale_ = 1.0; // pixels per mm
    Drag drag_ = Drag::None;
    QPointF pressAt_;
    Hit pressHit_;
    std::vector<Object> dragOriginals_;
    double bandHeightAtPress_ = 0;
    QRectF rubber_;
    int dragCount_ = 0;
};

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(const QString& path, const DesignerSources& sources = {}, QWidget* parent = nullptr);

    DesignerDocument& document() { return doc_; }
    DesignerPageView* pageView() const { return view_; }
    // Writes the template to its file; false (after saying why) when it cannot be written.
    bool save();
    bool saved() const { return saved_; }
    // The preview with sample values: the sources' filler, or every name printing itself.
    void preview();
    void pageSetup();
    // "[name]" into the selected object's text at the cursor (a new text object when none is selected).
    void insertPlaceholder(const QString& placeholder);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildToolbar(QToolBar* bar);
    QWidget* buildPanel();
    void fillFieldList();
    void refreshPanel();
    void refreshActions();
    void updateTitle();
    bool textObjectSelected() const;

    DesignerDocument doc_;
    QString path_;
    DesignerSources sources_;
    bool saved_ = false;
    bool refreshing_ = false;

    DesignerPageView* view_;
    QScrollArea* scroll_;
    QTreeWidget* fieldList_;
    QAction *undoAction_, *redoAction_, *deleteAction_, *saveAction_;

    // Object properties
    QGroupBox* objectBox_;
    QLabel* objKind_;
    QLineEdit* objText_;
    QDoubleSpinBox *objX_, *objY_, *objW_, *objH_;
    QComboBox* fontFamily_;
    QDoubleSpinBox* fontSize_;
    QCheckBox *fontBold_, *fontItalic_, *fontUnderline_;
    QComboBox *alignH_, *alignV_;
    QCheckBox *frameL_, *frameT_, *frameR_, *frameB_;
    QCheckBox* wrap_;
    QComboBox* pattern_;
    QComboBox* symbology_;
    QCheckBox* showText_;
    QLineEdit *color_, *fill_;
    QDoubleSpinBox* lineWidth_;
    QLineEdit *pictureFile_, *pictureField_;
    // Band properties
    QGroupBox* bandBox_;
    QLabel* bandKind_;
    QDoubleSpinBox* bandHeight_;
    QComboBox* bandDataset_;
    QLineEdit* bandGroup_;
    QSpinBox* bandColumns_;
    QDoubleSpinBox *bandColumnWidth_, *bandColumnGap_;
};

} // namespace tarv::platform::report
