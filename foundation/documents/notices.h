#pragma once
// Open lists hear what changed in the books once it is committed: the writer and the audit
// protocol announce each document they save, audit, cancel, delete or renumber; the notice waits
// for the outermost transaction to commit and is dropped when it rolls back. A list shows again
// what it shows once per burst of notices, not once per document:
//
//     connect(&DocumentNotices::instance(), &DocumentNotices::changed, this, [this](const NoticeBurst& b) {
//         if (touches(b, db_, {"CJ", "CT"})) search();
//     });
//
// A command that commits several times (a save with its audit, an audit of every listed
// document) holds the notices for its whole run, so that its lists show its end once, before it
// returns:
//
//     HeldNotices held;
//     for (const QString& n : numbers) auditDocument(db, s, n, ask);
//
// Notices nobody holds go out from the event loop, all those of one turn together.

#include <QObject>
#include <QString>

#include <vector>

namespace tarv::foundation {

class Db;
struct DocumentKind;

enum class DocumentChange { Saved, Audited, Cancelled, Deleted, Renumbered };

struct DocumentNotice {
    const Db* db = nullptr; // the connection that wrote it: another program's writes are not heard
    QString kind;           // the kind's prefix
    QString number;         // after the change (a renumbered document's new number)
    DocumentChange change = DocumentChange::Saved;
};
using NoticeBurst = std::vector<DocumentNotice>;

// Queued on the connection's transaction; sent after its commit.
void announce(Db& db, const DocumentKind& kind, const QString& number, DocumentChange change);

// Whether the burst holds a notice of `db` about one of the kinds (prefixes; nullptr stands for
// none); `booked`: only an audit or its cancel, all that a list of audited documents shows.
bool touches(const NoticeBurst& burst, const Db& db, const std::vector<const char*>& kinds, bool booked = false);

class DocumentNotices : public QObject {
    Q_OBJECT
public:
    static DocumentNotices& instance();

    // Whether a list listens: a program without lists (an import, a benchmark) keeps nothing.
    bool heard() const;
    void post(const DocumentNotice& notice);

signals:
    void changed(const tarv::foundation::NoticeBurst& burst);

private:
    friend class HeldNotices;
    DocumentNotices() = default;
    void send();

    NoticeBurst waiting_;
    int held_ = 0;
    bool scheduled_ = false;
};

// While one lives, notices wait; the outermost sends what came meanwhile as one burst when it
// ends, its listeners' errors reaching the command's caller. Left by an exception, it leaves the
// sending to the event loop.
class HeldNotices {
public:
    HeldNotices();
    ~HeldNotices() noexcept(false);
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;

private:
    int unwinding_;
};

} // namespace tarv::foundation
