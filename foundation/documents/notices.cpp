/*
 * Passes committed document changes on to listeners in bursts. announce waits for the commit and
 * hands the notice to post, which queues it and schedules at most one send from the event loop.
 * While a HeldNotices lives nothing is sent; the outermost one sends the queue as it ends. The
 * queue, the hold count and the scheduled flag are shared and carry no lock.
 */
#include "foundation/documents/notices.h"

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"

#include <QMetaMethod>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace tarv::foundation {

void announce(Db& db, const DocumentKind& kind, const QString& number, DocumentChange change)
{
    if (!DocumentNotices::instance().heard()) return;
    db.afterCommit([notice = DocumentNotice{&db, QString::fromLatin1(kind.prefix), number, change}] {
        DocumentNotices::instance().post(notice);
    });
}

bool touches(const NoticeBurst& burst, const Db& db, const std::vector<const char*>& kinds, bool booked)
{
    return std::any_of(burst.begin(), burst.end(), [&](const DocumentNotice& n) {
        if (n.db != &db) return false;
        if (booked && n.change != DocumentChange::Audited && n.change != DocumentChange::Cancelled) return false;
        return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return k && n.kind == QLatin1String(k); });
    });
}

DocumentNotices& DocumentNotices::instance()
{
    static DocumentNotices* notices = new DocumentNotices;
    return *notices;
}

bool DocumentNotices::heard() const
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&DocumentNotices::changed);
    return isSignalConnected(signal);
}

void DocumentNotices::post(const DocumentNotice& notice)
{
    waiting_.push_back(notice);
    if (held_ > 0 || scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { send(); });
}

void DocumentNotices::send()
{
    scheduled_ = false;
    if (held_ > 0 || waiting_.empty()) return;
    // Emptied before the signal goes out, so a listener that causes new notices adds to a fresh
    // queue and not to the burst being read.
    const NoticeBurst burst = std::move(waiting_);
    waiting_.clear();
    emit changed(burst);
}

HeldNotices::HeldNotices()
    : unwinding_(std::uncaught_exceptions())
{
    ++DocumentNotices::instance().held_;
}

HeldNotices::~HeldNotices() noexcept(false)
{
    DocumentNotices& n = DocumentNotices::instance();
    if (--n.held_ > 0 || n.waiting_.empty()) return;
    // Compared with the count at construction, not with zero: a hold made while another exception
    // is already unwinding still sends directly when it ends normally.
    if (std::uncaught_exceptions() > unwinding_) {
        if (!n.scheduled_) {
            n.scheduled_ = true;
            QTimer::singleShot(0, &n, [&n] { n.send(); });
        }
        return;
    }
    n.send();
}

} // namespace tarv::foundation
