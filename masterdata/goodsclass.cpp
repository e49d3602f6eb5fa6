#include "masterdata/goodsclass.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"

#include <QSet>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::openSelect;
using foundation::RowSet;
using foundation::SqlParams;
using foundation::Transaction;

namespace {

// Codes have 4, 7, 10, 13 or 16 characters; the last level takes no sub-classes.
constexpr int deepestCodeLength = 16;
// A moved class and its sub-classes must fit under the target within this many characters.
constexpr int movedCodeLimit = 15;
// Where a moving class waits while the keys around it shift.
constexpr int parkedKey = -9999;

// Values beginning with `head` lie in [head, head + U+10FFFF): a range the column's index serves.
SqlParams startingWith(const QString& head)
{
    static const QString pastEveryCharacter = QString::fromUcs4(U"\U0010FFFF", 1);
    return {head, head + pastEveryCharacter};
}

GoodsClass classOf(RowSet& rs)
{
    return {rs.integer(QStringLiteral("id")), int(rs.integer(QStringLiteral("gc_key"))),
            int(rs.integer(QStringLiteral("gc_pid"))), rs.text(QStringLiteral("gc_sn")), rs.text(QStringLiteral("gc_name"))};
}

bool isBuiltIn(const GoodsClass& c) { return c.pid == 0 || c.sn == u"1000"; }

bool goodsFiledUnder(Db& db, const QString& code)
{
    // The pseudo goods "00000000" has an empty code, so an empty code would find it everywhere.
    if (code.isEmpty()) return false;
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE gc_sn>=? AND gc_sn<? LIMIT 1"), startingWith(code))
                .isEmpty();
}

// The class and everything below it, by code and by parent key alike, so that a class whose code
// lost its parent's still goes with its parent.
QList<GoodsClass> subtreeOf(Db& db, const GoodsClass& top)
{
    QList<GoodsClass> all;
    RowSet rs = openSelect(db, QStringLiteral("SELECT id, gc_key, gc_pid, gc_sn, gc_name FROM qvd_goodsclass ORDER BY id"));
    while (rs.next()) all.append(classOf(rs));

    QSet<qint64> taken{top.id};
    QList<GoodsClass> out{top};
    QSet<int> parents{top.key};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const GoodsClass& c : all) {
            if (taken.contains(c.id) || isBuiltIn(c)) continue;
            const bool byCode = !top.sn.isEmpty() && c.sn.startsWith(top.sn);
            if (byCode || parents.contains(c.pid)) {
                taken.insert(c.id);
                out.append(c);
                parents.insert(c.key);
                grew = true;
            }
        }
    }
    return out;
}

ClassOutcome deleteRefusal(Db& db, const GoodsClass& c, const QList<GoodsClass>& subtree)
{
    if (isBuiltIn(c)) return ClassOutcome::refused(QStringLiteral("该类别是系统内置类别，不能删除！"));
    for (const GoodsClass& below : subtree)
        if (goodsFiledUnder(db, below.sn)) return ClassOutcome::refused(QStringLiteral("该类别下有商品信息，不能删除！"));
    return ClassOutcome::done();
}

// The code of the class and of every class below it changes from `from` to `to`, and their goods
// follow. Goods numbers and number prefixes stay.
void setClassSN(Db& db, const QString& from, const QString& to)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT id, gc_sn FROM qvd_goodsclass WHERE gc_sn>=? AND gc_sn<? ORDER BY id"),
                           startingWith(from));
    while (rs.next()) {
        const QString old = rs.text(QStringLiteral("gc_sn"));
        const QString renewed = to + old.mid(from.size());
        execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_sn=? WHERE id=?"), {renewed, rs.integer(QStringLiteral("id"))});
        execSql(db, QStringLiteral("UPDATE qvd_goods SET gc_sn=? WHERE gc_sn=?"), {renewed, old});
    }
}

// Keys in [low, high] move by `step` (-1 or +1), walked so that no key is taken twice; each
// class's sub-classes are re-pointed at once, before the next key frees up.
void shiftKeys(Db& db, int low, int high, int step)
{
    if (low > high) return;
    const QString order = step < 0 ? QStringLiteral("gc_key, gc_pid") : QStringLiteral("gc_key DESC, gc_pid");
    RowSet rs = openSelect(db,
                           QStringLiteral("SELECT id, gc_key FROM qvd_goodsclass WHERE gc_key>=? AND gc_key<=? ORDER BY ") + order,
                           {low, high});
    while (rs.next()) {
        const int old = int(rs.integer(QStringLiteral("gc_key")));
        execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_key=? WHERE id=?"), {old + step, rs.integer(QStringLiteral("id"))});
        execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE gc_pid=?"), {old + step, old});
    }
}

void moveBesides(Db& db, const GoodsClass& s, const GoodsClass& t, ClassPlacement placement)
{
    if (s.pid != t.pid) execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE id=?"), {t.pid, s.id});
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_key=? WHERE id=?"), {parkedKey, s.id});
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE gc_pid=?"), {parkedKey, s.key});

    const int k = t.key;
    int newKey = k;
    if (placement == ClassPlacement::NextSibling) {
        if (s.key < k) {
            shiftKeys(db, s.key + 1, k, -1);
            newKey = k;
        } else {
            shiftKeys(db, k + 1, s.key - 1, +1);
            newKey = k + 1;
        }
    } else {
        if (s.key < k) {
            shiftKeys(db, s.key + 1, k - 1, -1);
            newKey = k - 1;
        } else {
            shiftKeys(db, k, s.key - 1, +1);
            newKey = k;
        }
    }
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_key=? WHERE id=?"), {newKey, s.id});
    execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE gc_pid=?"), {newKey, parkedKey});

    // Siblings before the move stay siblings, whatever the shifting did to their parent's key.
    if (s.pid == t.pid) {
        const QString pid = getScalar(db, QStringLiteral("SELECT gc_pid FROM qvd_goodsclass WHERE id=?"), {s.id});
        execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE id=?"), {pid.toInt(), t.id});
    }
    setClassSN(db, s.sn, foundation::getNextGoodsClassCode(db, newKey));
}

} // namespace

std::optional<GoodsClass> readGoodsClass(Db& db, int key)
{
    RowSet rs = openSelect(
        db, QStringLiteral("SELECT id, gc_key, gc_pid, gc_sn, gc_name FROM qvd_goodsclass WHERE gc_key=? ORDER BY id LIMIT 1"), {key});
    if (!rs.next()) return std::nullopt;
    return classOf(rs);
}

ClassOutcome createGoodsClass(Db& db, int parentKey)
{
    Transaction t(db);
    const auto parent = readGoodsClass(db, parentKey);
    if (!parent) return ClassOutcome::refused({});
    if (parent->sn.size() >= deepestCodeLength)
        return ClassOutcome::refused(QStringLiteral("该类别层数已到底层，不能添加下级类别！"));

    int key = getScalar(db, QStringLiteral("SELECT coalesce(max(gc_key), 0) FROM qvd_goodsclass")).toInt() + 1;
    // Keys above 10 that end in 0 are never given to a class made here.
    if (key > 10 && key % 10 == 0) ++key;
    execSql(db, QStringLiteral("INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_name, gc_sn, gc_jm, gc_cid) VALUES (?, ?, ?, '', '', ?)"),
            {key, parentKey, QStringLiteral("新类别"), key});
    foundation::assignGoodsClassCodes(db, key);
    t.commit();
    ClassOutcome out = ClassOutcome::done(key);
    out.name = QStringLiteral("新类别");
    return out;
}

ClassOutcome renameGoodsClassByName(Db& db, int key, const QString& name)
{
    const auto c = readGoodsClass(db, key);
    if (!c) return ClassOutcome::refused({});
    ClassOutcome out = ClassOutcome::done(key);
    // The column holds 64 characters.
    const QString trimmed = name.trimmed().left(64);
    if (trimmed.isEmpty() || trimmed == c->name) {
        out.name = c->name;
        return out;
    }
    Transaction t(db);
    foundation::renameGoodsClass(db, key, trimmed);
    t.commit();
    out.name = trimmed;
    return out;
}

ClassOutcome checkDeleteGoodsClass(Db& db, int key)
{
    const auto c = readGoodsClass(db, key);
    if (!c) return ClassOutcome::refused({});
    if (isBuiltIn(*c)) return deleteRefusal(db, *c, {});
    return deleteRefusal(db, *c, subtreeOf(db, *c));
}

ClassOutcome deleteGoodsClass(Db& db, int key)
{
    Transaction t(db);
    const auto c = readGoodsClass(db, key);
    if (!c) return ClassOutcome::refused({});
    if (isBuiltIn(*c)) return deleteRefusal(db, *c, {});
    const QList<GoodsClass> subtree = subtreeOf(db, *c);
    if (ClassOutcome refusal = deleteRefusal(db, *c, subtree); !refusal.ok) return refusal;
    for (const GoodsClass& gone : subtree)
        execSql(db, QStringLiteral("DELETE FROM qvd_goodsclass WHERE id=?"), {gone.id});
    t.commit();
    return ClassOutcome::done(key);
}

ClassOutcome moveGoodsClass(Db& db, int sourceKey, int targetKey, ClassPlacement placement)
{
    // A move half done leaves codes that no longer begin with their parent's: all or nothing,
    // and the checks read what the writes then change.
    Transaction tx(db);
    const auto s = readGoodsClass(db, sourceKey);
    const auto t = readGoodsClass(db, targetKey);
    // The root cannot move; a class without a code would take every other class with it.
    if (!s || !t || s->pid == 0 || s->sn.isEmpty()) return ClassOutcome::refused({});
    if (t->sn == s->sn) return ClassOutcome::refused(QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
    if (t->sn.isEmpty() && placement != ClassPlacement::Child)
        return ClassOutcome::refused(QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));
    // Below itself the class and its sub-classes would hang in a circle, cut off from the root.
    for (const GoodsClass& below : subtreeOf(db, *s))
        if (below.id == t->id)
            return ClassOutcome::refused(QStringLiteral("不能将类别移动到它自己的下级类别中，请选择其他类别！"));

    if (placement == ClassPlacement::Child) {
        RowSet rs = openSelect(db, QStringLiteral("SELECT gc_sn, gc_name FROM qvd_goodsclass WHERE gc_sn>=? AND gc_sn<? ORDER BY id"),
                               startingWith(s->sn));
        while (rs.next())
            if (rs.text(QStringLiteral("gc_sn")).size() + t->sn.size() > movedCodeLimit)
                return ClassOutcome::refused(QStringLiteral("类别‘") + rs.text(QStringLiteral("gc_name")) +
                                             QStringLiteral("’ 层数移动之后超过底层，不能移动到下级类别！"));
    }

    if (placement == ClassPlacement::Child) {
        execSql(db, QStringLiteral("UPDATE qvd_goodsclass SET gc_pid=? WHERE id=?"), {t->key, s->id});
        setClassSN(db, s->sn, foundation::getNextGoodsClassCode(db, s->key));
    } else {
        moveBesides(db, *s, *t, placement);
    }
    tx.commit();
    ClassOutcome out = ClassOutcome::done(s->key);
    out.message = QStringLiteral("类别移动成功！");
    return out;
}

std::optional<int> findGoodsClass(Db& db, const QString& text)
{
    const QString head = text.trimmed();
    SqlParams params = startingWith(head);
    params += startingWith(head);
    const QString key = getScalar(db,
                                  QStringLiteral("SELECT gc_key FROM qvd_goodsclass WHERE gc_pid<>0 AND "
                                                 "((gc_jm>=? AND gc_jm<?) OR (gc_name>=? AND gc_name<?)) ORDER BY gc_key, id LIMIT 1"),
                                  params);
    if (key.isEmpty()) return std::nullopt;
    return key.toInt();
}

} // namespace tarv::masterdata
