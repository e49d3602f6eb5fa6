/*
 * Holds the editing state of a report template: the layout, the selected band and the selected
 * object indices in one state value. Each edit stores a copy of that state for undo, changes the
 * layout in place and then emits changed, so views only have to listen and redraw. Undo and redo
 * swap whole states, which brings the selection back together with the layout. The selection stays
 * within a single band, and a negative band means nothing is selected. Free functions collect the
 * names a template prints and supply default objects and captions, and copied objects travel as
 * template JSON.
 */
#include "platform/report/designermodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarv::platform::report {

namespace {

const QString clipboardFormat = QStringLiteral("application/x-tarv-report-objects");

// What was copied last in this program: pasting counts up the offset while it stays the same.
struct Copied {
    // Compact JSON of a one-band template. It is also compared with the clipboard bytes to tell
    // whether the same copy is pasted again.
    QByteArray json;
    // Band index the objects came from, or -1 when the data came from the clipboard and its origin
    // is unknown.
    int band = -1;
    int pastes = 0;
};

// One instance shared by all documents of the program, so objects copied in one designer can be
// pasted in another.
Copied& copied()
{
    static Copied c;
    return c;
}

// The comparison is case-sensitive: "Page" is built in, while "page" is collected as a variable.
bool isBuiltin(const QString& name)
{
    return builtinPlaceholders().contains(QLatin1Char('[') + name + QLatin1Char(']'));
}

// Skipping empty strings lets templateFields register a dataset without adding a field to it.
void addUnique(QStringList& list, const QString& s)
{
    if (!s.isEmpty() && !list.contains(s)) list << s;
}

// Coordinates stop at 0. A line keeps its second end as a point of its own, so that end has to be
// moved too.
void shift(Object& o, double dx, double dy)
{
    o.x = std::max(0.0, o.x + dx);
    o.y = std::max(0.0, o.y + dy);
    if (o.type == Object::Type::Line) {
        o.x2 = std::max(0.0, o.x2 + dx);
        o.y2 = std::max(0.0, o.y2 + dy);
    }
}

// Starting sizes in mm. A line has an end point instead of a width and height, and the text is
// used by text objects and barcodes only.
Object defaultObject(Object::Type type, double x, double y, const QString& text)
{
    Object o;
    o.type = type;
    o.x = x;
    o.y = y;
    switch (type) {
    case Object::Type::Text:
        o.width = 30;
        o.height = 6;
        o.text = text;
        break;
    case Object::Type::Line:
        o.x2 = x + 40;
        o.y2 = y;
        break;
    case Object::Type::Rect:
        o.width = 40;
        o.height = 20;
        o.frame = QStringLiteral("ltrb");
        break;
    case Object::Type::Picture:
        o.width = 30;
        o.height = 30;
        break;
    case Object::Type::Barcode:
        o.width = 40;
        o.height = 15;
        o.symbology = QStringLiteral("code128");
        // A barcode starts with sample digits when no text is given, so that it has something to
        // encode.
        o.text = text.isEmpty() ? QStringLiteral("123456") : text;
        break;
    }
    return o;
}

} // namespace

// Rounds to the nearest multiple of designGrid; with a grid of 0.5, 1.3 becomes 2.6 steps, then 3,
// giving 1.5.
double snapToGrid(double mm)
{
    return std::round(mm / designGrid) * designGrid;
}

Template newTemplate()
{
    Template t;
    t.font = Font{QStringLiteral("Arial"), 9.75};
    return t;
}

QStringList builtinPlaceholders()
{
    return {QStringLiteral("[Page]"), QStringLiteral("[TotalPages]"), QStringLiteral("[Date]"), QStringLiteral("[Time]"), QStringLiteral("[Line]")};
}

// Collects the names between square brackets in group expressions, object texts and object fields,
// plus the dataset of each band. Built-in placeholders are left out, and names keep the order in
// which they are first met.
TemplateFields templateFields(const Template& t)
{
    TemplateFields out;
    auto field = [&out](const QString& dataset, const QString& name) {
        // Datasets are matched without regard to case and keep their first spelling; field names
        // under them are compared exactly.
        auto it = std::find_if(out.datasets.begin(), out.datasets.end(),
                               [&](const auto& d) { return d.first.compare(dataset, Qt::CaseInsensitive) == 0; });
        if (it == out.datasets.end()) {
            out.datasets.push_back({dataset, {}});
            // push_back may have moved the elements, so the iterator is taken again.
            it = out.datasets.end() - 1;
        }
        addUnique(it->second, name);
    };
    auto scan = [&](const QString& text) {
        qsizetype i = 0;
        while (true) {
            const qsizetype open = text.indexOf(u'[', i);
            if (open < 0) return;
            const qsizetype close = text.indexOf(u']', open + 1);
            // A bracket that is never closed ends the scan of this text.
            if (close < 0) return;
            QString name = text.mid(open + 1, close - open - 1).trimmed();
            i = close + 1;
            // A function call is reduced to its argument: in "SUM(a.b)" the parenthesis is at 3
            // and the size is 8, so 3 characters from position 4 give "a.b".
            if (const qsizetype paren = name.indexOf(u'('); paren >= 0 && name.endsWith(u')'))
                name = name.mid(paren + 1, name.size() - paren - 2).trimmed();
            if (name.isEmpty() || isBuiltin(name)) continue;
            // "a.b" is field b of dataset a. A name without a dot is a dataset if some band uses
            // it, as in "COUNT(a)", and otherwise a variable.
            if (const qsizetype dot = name.indexOf(u'.'); dot > 0) field(name.left(dot), name.mid(dot + 1));
            else if (std::any_of(t.bands.begin(), t.bands.end(), [&](const Band& b) { return b.dataset.compare(name, Qt::CaseInsensitive) == 0; }))
                field(name, {});
            else addUnique(out.variables, name);
        }
    };
    for (const Band& b : t.bands) {
        if (!b.dataset.isEmpty()) field(b.dataset, {});
        scan(b.group);
        for (const Object& o : b.objects) {
            scan(o.text);
            scan(o.field);
        }
    }
    return out;
}

QString bandCaption(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle: return QStringLiteral("报表标题");
    case Band::Kind::PageHeader: return QStringLiteral("页眉");
    case Band::Kind::ColumnHeader: return QStringLiteral("栏目标题");
    case Band::Kind::GroupHeader: return QStringLiteral("分组头");
    case Band::Kind::MasterData: return QStringLiteral("主数据");
    case Band::Kind::GroupFooter: return QStringLiteral("分组尾");
    case Band::Kind::Summary: return QStringLiteral("报表合计");
    case Band::Kind::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

DesignerDocument::DesignerDocument(Template t, QObject* parent)
    : QObject(parent)
{
    state_.layout = std::move(t);
    saved_ = templateToJson(state_.layout);
}

// Compares serialized content rather than keeping a flag, so undoing back to the saved layout
// counts as unmodified. Selection changes do not count. The whole template is serialized on every
// call.
bool DesignerDocument::modified() const
{
    return templateToJson(state_.layout) != saved_;
}

void DesignerDocument::markSaved()
{
    saved_ = templateToJson(state_.layout);
}

// The lowest selected index, not the object clicked first, because select keeps the indices
// sorted. The pointer goes into the current layout and must not be kept across an edit, undo or
// redo.
const Object* DesignerDocument::currentObject() const
{
    if (state_.band < 0 || state_.objects.empty()) return nullptr;
    return &state_.layout.bands[state_.band].objects[state_.objects.front()];
}

// A band index out of range clears the selection, and object indices out of range are dropped. A
// valid band with no objects selects the band itself.
void DesignerDocument::select(int band, std::vector<int> objects)
{
    const int bands = static_cast<int>(state_.layout.bands.size());
    if (band < 0 || band >= bands) {
        band = -1;
        objects.clear();
    } else {
        const int count = static_cast<int>(state_.layout.bands[band].objects.size());
        objects.erase(std::remove_if(objects.begin(), objects.end(), [count](int i) { return i < 0 || i >= count; }), objects.end());
        // Sorted and without duplicates, so equal selections compare equal below and no signal is
        // sent for them.
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    }
    if (band == state_.band && objects == state_.objects) return;
    state_.band = band;
    state_.objects = std::move(objects);
    breakMerge();
    emit selectionChanged();
}

// An object on another band replaces the selection, since a selection cannot span bands. On the
// same band, toggling 3 in {1, 3} leaves {1}, and toggling 2 gives {1, 2, 3}.
void DesignerDocument::toggleObject(int band, int object)
{
    if (band != state_.band) {
        select(band, {object});
        return;
    }
    std::vector<int> objects = state_.objects;
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) objects.push_back(object);
    else objects.erase(it);
    select(band, std::move(objects));
}

// Walks through the objects in band order, then index order, wrapping at both ends. With no object
// selected, forward starts at the first and backward at the last.
void DesignerDocument::selectNextObject(bool forward)
{
    std::vector<std::pair<int, int>> order;
    for (int b = 0; b < static_cast<int>(state_.layout.bands.size()); ++b)
        for (int o = 0; o < static_cast<int>(state_.layout.bands[b].objects.size()); ++o) order.push_back({b, o});
    if (order.empty()) return;
    const std::pair<int, int> current{state_.band, state_.objects.empty() ? -1 : state_.objects.front()};
    const auto it = std::find(order.begin(), order.end(), current);
    int index = 0;
    if (it != order.end()) {
        const int n = static_cast<int>(order.size());
        // Adding n - 1 steps back without going negative: with n = 4, index 0 becomes 3.
        index = (static_cast<int>(it - order.begin()) + (forward ? 1 : n - 1)) % n;
    } else if (!forward) {
        index = static_cast<int>(order.size()) - 1;
    }
    select(order[index].first, {order[index].second});
}

// Must be called before the state is changed, as it stores what undo returns to. Successive calls
// with the same non-empty key share one step: three 1 mm moves under one key are undone as a
// single 3 mm move. An empty key always starts a new step.
void DesignerDocument::snapshot(const QString& mergeKey)
{
    // Returning without clearing redo_ leaves nothing stale there, because undo and redo both
    // reset lastMerge_ and so the first edit after them takes the full path.
    if (!mergeKey.isEmpty() && mergeKey == lastMerge_ && !undo_.empty()) return;
    undo_.push_back(state_);
    redo_.clear();
    lastMerge_ = mergeKey;
}

void DesignerDocument::edit(const std::function<void(Template&)>& change, const QString& mergeKey)
{
    snapshot(mergeKey);
    change(state_.layout);
    // The change may have removed bands or objects, so the selection is cut to what exists before
    // listeners look at it.
    clampSelection();
    emit changed();
}

void DesignerDocument::moveSelection(double dx, double dy, const QString& mergeKey)
{
    if (state_.objects.empty()) return;
    changeSelected([dx, dy](Object& o) { shift(o, dx, dy); }, mergeKey);
}

void DesignerDocument::resizeSelection(double dw, double dh, const QString& mergeKey)
{
    if (state_.objects.empty()) return;
    changeSelected(
        [dw, dh](Object& o) {
            if (o.type == Object::Type::Line) {
                o.x2 = std::max(0.0, o.x2 + dw);
                o.y2 = std::max(0.0, o.y2 + dh);
                return;
            }
            // Width and height never shrink below one grid step, while the end of a line may reach
            // 0.
            o.width = std::max(designGrid, o.width + dw);
            o.height = std::max(designGrid, o.height + dh);
        },
        mergeKey);
}

// Applies the change to each selected object as one undo step. Without selected objects nothing is
// stored and no signal is sent.
void DesignerDocument::changeSelected(const std::function<void(Object&)>& change, const QString& mergeKey)
{
    if (state_.band < 0 || state_.objects.empty()) return;
    const int band = state_.band;
    const std::vector<int> objects = state_.objects;
    edit(
        [&](Template& t) {
            for (int i : objects) change(t.bands[band].objects[i]);
        },
        mergeKey);
}

void DesignerDocument::changeBand(int band, const std::function<void(Band&)>& change, const QString& mergeKey)
{
    if (band < 0 || band >= static_cast<int>(state_.layout.bands.size())) return;
    edit([&](Template& t) { change(t.bands[band]); }, mergeKey);
}

void DesignerDocument::changePage(const std::function<void(Template&)>& change, const QString& mergeKey)
{
    edit(change, mergeKey);
}

// A negative band means the selected one, or the first if none is selected. Returns the index of
// the new object, which becomes the selection.
int DesignerDocument::addObject(Object::Type type, int band, double x, double y, const QString& text)
{
    if (band < 0) band = state_.band;
    if (band < 0 && !state_.layout.bands.empty()) band = 0;
    snapshot({});
    if (band < 0 || band >= static_cast<int>(state_.layout.bands.size())) {
        // An empty report gets a title band to hold what is placed on it.
        Band title;
        title.kind = Band::Kind::ReportTitle;
        title.height = 30;
        state_.layout.bands.insert(state_.layout.bands.begin(), title);
        band = 0;
    }
    Band& b = state_.layout.bands[band];
    Object o = defaultObject(type, x, y, text);
    if (type == Object::Type::Line) {
        // Keeps the default length inside the printable width, but never puts the end left of the
        // start: with x = 170 and a width of 190, x2 goes from 210 to 190.
        o.x2 = std::min(o.x2, std::max(o.x, state_.layout.printableWidth()));
    }
    // The band grows to hold the new object and never shrinks here.
    b.height = std::max(b.height, (type == Object::Type::Line ? o.y2 : o.y + o.height));
    b.objects.push_back(o);
    const int index = static_cast<int>(b.objects.size()) - 1;
    // The selection is set before either signal goes out, so a listener to changed already sees
    // the new object selected.
    state_.band = band;
    state_.objects = {index};
    emit changed();
    emit selectionChanged();
    return index;
}

void DesignerDocument::deleteSelection()
{
    if (state_.band < 0 || state_.objects.empty()) return;
    const int band = state_.band;
    std::vector<int> objects = state_.objects;
    snapshot({});
    // Highest index first: erasing 3 before 1 leaves the lower index valid, whereas the other
    // order would shift the later objects down.
    std::sort(objects.rbegin(), objects.rend());
    auto& list = state_.layout.bands[band].objects;
    for (int i : objects) list.erase(list.begin() + i);
    state_.objects.clear();
    emit changed();
    emit selectionChanged();
}

// A template holds at most one band of a kind through this method; -1 means that kind is already
// there and nothing was changed.
int DesignerDocument::addBand(Band::Kind kind)
{
    if (state_.layout.band(kind)) return -1;
    snapshot({});
    Band b;
    b.kind = kind;
    b.height = kind == Band::Kind::MasterData ? 6 : 20;
    // Group bands take over the dataset of the master data band, if there is one.
    if (kind == Band::Kind::MasterData || kind == Band::Kind::GroupHeader || kind == Band::Kind::GroupFooter)
        if (const Band* master = state_.layout.band(Band::Kind::MasterData)) b.dataset = master->dataset;
    auto& bands = state_.layout.bands;
    // The new band goes before the first one with a greater kind, so the numeric order of
    // Band::Kind decides the place on the page.
    const auto at = std::find_if(bands.begin(), bands.end(), [kind](const Band& x) { return int(x.kind) > int(kind); });
    // Taken before the insertion, which invalidates the iterator.
    const int index = static_cast<int>(at - bands.begin());
    bands.insert(at, std::move(b));
    state_.band = index;
    state_.objects.clear();
    emit changed();
    emit selectionChanged();
    return index;
}

void DesignerDocument::removeBand(int band)
{
    if (band < 0 || band >= static_cast<int>(state_.layout.bands.size())) return;
    snapshot({});
    state_.layout.bands.erase(state_.layout.bands.begin() + band);
    state_.band = -1;
    state_.objects.clear();
    emit changed();
    emit selectionChanged();
}

// The objects are wrapped in a template with one band so that the template's JSON functions serve
// for the clipboard as well. The document itself is not changed.
void DesignerDocument::copySelection()
{
    if (state_.band < 0 || state_.objects.empty()) return;
    Template holder;
    Band b;
    for (int i : state_.objects) b.objects.push_back(state_.layout.bands[state_.band].objects[i]);
    holder.bands.push_back(std::move(b));
    Copied& c = copied();
    c.json = QJsonDocument(templateToJson(holder)).toJson(QJsonDocument::Compact);
    c.band = state_.band;
    c.pastes = 0;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        auto* mime = new QMimeData;
        mime->setData(clipboardFormat, c.json);
        // The clipboard takes ownership of the mime data.
        clipboard->setMimeData(mime);
    }
}

// True also when the clipboard now holds something else, because paste then falls back to the
// program's own last copy.
bool DesignerDocument::canPaste() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return (mime && mime->hasFormat(clipboardFormat)) || !copied().json.isEmpty();
}

// Pastes into the selected band, else the band copied from, else the first one. Without any band
// nothing happens.
void DesignerDocument::paste()
{
    Copied& c = copied();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    // Different bytes mean another copy was made elsewhere, so it replaces the remembered one and
    // the offset starts again.
    if (mime && mime->hasFormat(clipboardFormat) && mime->data(clipboardFormat) != c.json) {
        c.json = mime->data(clipboardFormat);
        c.band = -1;
        c.pastes = 0;
    }
    if (c.json.isEmpty()) return;
    Template holder;
    try {
        holder = templateFromJson(QJsonDocument::fromJson(c.json).object());
    } catch (const std::runtime_error&) {
        // Data that cannot be read as a template leaves the document and its undo history as they
        // were.
        return;
    }
    if (holder.bands.empty() || holder.bands.front().objects.empty()) return;
    int band = state_.band >= 0 ? state_.band : c.band;
    if (band < 0 || band >= static_cast<int>(state_.layout.bands.size())) band = state_.layout.bands.empty() ? -1 : 0;
    if (band < 0) return;
    // The first paste lands one grid step right of and below the original, the second two steps,
    // so copies do not hide each other.
    ++c.pastes;
    const double offset = designGrid * c.pastes;
    // Taken only after all the early returns, so a paste that adds nothing leaves no empty undo
    // step.
    snapshot({});
    auto& list = state_.layout.bands[band].objects;
    std::vector<int> added;
    for (Object o : holder.bands.front().objects) {
        shift(o, offset, offset);
        list.push_back(o);
        added.push_back(static_cast<int>(list.size()) - 1);
    }
    state_.band = band;
    state_.objects = added;
    emit changed();
    emit selectionChanged();
}

// Moves the current state to the redo stack and takes the last stored one. Both signals are sent,
// since the selection comes back with the layout.
void DesignerDocument::undo()
{
    if (undo_.empty()) return;
    redo_.push_back(std::move(state_));
    state_ = std::move(undo_.back());
    undo_.pop_back();
    // The next edit must start its own step even if it uses the same key as the one just undone.
    lastMerge_.clear();
    clampSelection();
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::redo()
{
    if (redo_.empty()) return;
    undo_.push_back(std::move(state_));
    state_ = std::move(redo_.back());
    redo_.pop_back();
    lastMerge_.clear();
    clampSelection();
    emit changed();
    emit selectionChanged();
}

// Drops selected indices past the end of the layout. If the band itself is gone, the whole
// selection is cleared. It sends no signal; that is left to the caller.
void DesignerDocument::clampSelection()
{
    const int bands = static_cast<int>(state_.layout.bands.size());
    if (state_.band >= bands) {
        state_.band = -1;
        state_.objects.clear();
        return;
    }
    if (state_.band < 0) return;
    const int count = static_cast<int>(state_.layout.bands[state_.band].objects.size());
    state_.objects.erase(std::remove_if(state_.objects.begin(), state_.objects.end(), [count](int i) { return i >= count; }),
                         state_.objects.end());
}

} // namespace tarv::platform::report
