#pragma once
// What the template designer edits: a template, the objects selected in one of its bands, and an
// undo history of whole-template snapshots (templates are a few kilobytes; a snapshot per edit
// keeps undo exact for every kind of change, including those the panel makes).
//
//     DesignerDocument doc(loadTemplate(path));
//     doc.select(1, {0, 2});
//     doc.moveSelection(1, 0);        // one undo step
//     doc.undo();
//     saveTemplate(doc.layout(), path); doc.markSaved();

#include "platform/report/template.h"

#include <QObject>

#include <functional>
#include <vector>

namespace tarv::platform::report {

// Positions and sizes dragged with the mouse land on this grid, in mm; arrows move by it too.
inline constexpr double designGrid = 1.0;
double snapToGrid(double mm);

// A new template: A4 portrait, 10 mm margins, Arial at 13 px (9.75 pt at 96 dpi), no bands.
Template newTemplate();

// The variables and dataset fields a template's placeholders name; built-ins ([Page], [Date], …)
// are left out, aggregates count for the field they sum.
struct TemplateFields {
    QStringList variables;
    std::vector<std::pair<QString, QStringList>> datasets; // in order of first use
};
TemplateFields templateFields(const Template& t);
QStringList builtinPlaceholders();

// Caption of a band kind as the designer shows it.
QString bandCaption(Band::Kind kind);

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(Template t = newTemplate(), QObject* parent = nullptr);

    const Template& layout() const { return state_.layout; }
    // Unsaved changes: what is there differs from what was loaded or last saved.
    bool modified() const;
    void markSaved();

    // Selection: objects of one band; a band with no objects selected is itself selected.
    int selectedBand() const { return state_.band; }
    const std::vector<int>& selectedObjects() const { return state_.objects; }
    const Object* currentObject() const; // the first selected, or nullptr
    void select(int band, std::vector<int> objects = {});
    void toggleObject(int band, int object);
    void clearSelection() { select(-1); }
    // Tab order: every object band by band; wraps round.
    void selectNextObject(bool forward);

    // Every edit below is one undo step. Edits that pass the same non-empty mergeKey one after
    // another (a drag, typing in a field) make a single step.
    void edit(const std::function<void(Template&)>& change, const QString& mergeKey = {});
    void moveSelection(double dx, double dy, const QString& mergeKey = {});
    void resizeSelection(double dw, double dh, const QString& mergeKey = {});
    // Applies the change to every selected object.
    void changeSelected(const std::function<void(Object&)>& change, const QString& mergeKey = {});
    void changeBand(int band, const std::function<void(Band&)>& change, const QString& mergeKey = {});
    void changePage(const std::function<void(Template&)>& change, const QString& mergeKey = {});
    // A new object of the kind at (x, y) of the band (the selected or first band, one made when
    // the template has none); it becomes the selection. Returns its index.
    int addObject(Object::Type type, int band = -1, double x = 0, double y = 0, const QString& text = {});
    void deleteSelection();
    // A band of a kind the template lacks, in print order; -1 when it has one already.
    int addBand(Band::Kind kind);
    void removeBand(int band);

    // Copies go to the application clipboard too, so a second designer window can paste them.
    void copySelection();
    bool canPaste() const;
    // Into the selected band (or the one copied from), offset by the grid step per paste.
    void paste();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();
    // The next edit starts a new undo step even under the same merge key.
    void breakMerge() { lastMerge_.clear(); }

signals:
    void changed();          // the template
    void selectionChanged();

private:
    struct State {
        Template layout;
        int band = -1;
        std::vector<int> objects;
    };
    void snapshot(const QString& mergeKey);
    void clampSelection();

    State state_;
    std::vector<State> undo_, redo_;
    QString lastMerge_;
    QJsonObject saved_;
    int pastes_ = 0;
};

} // namespace tarv::platform::report
