#pragma once
// The commands on the goods class tree: create, rename, delete, move and look up a class. No
// widgets here; the class menu and the move dialog show what these return.

#include "foundation/db/connection.h"

#include <QString>

#include <optional>

namespace tarv::masterdata {

// What a class command did. A refusal carries the text to show and has written nothing; a
// refusal without a text (a class that is not there) is shown as nothing.
struct ClassOutcome {
    bool ok = false;
    QString message; // the refusal, or the text a done move shows
    int key = 0;     // the class made by a create
    QString name;    // the name stored by a rename

    static ClassOutcome refused(const QString& text)
    {
        ClassOutcome out;
        out.message = text;
        return out;
    }
    static ClassOutcome done(int key = 0)
    {
        ClassOutcome out;
        out.ok = true;
        out.key = key;
        return out;
    }
};

struct GoodsClass {
    qint64 id = 0;
    int key = 0; // gc_key
    int pid = 0; // gc_pid; 0 for the root
    QString sn;  // gc_sn; empty for the root
    QString name;
};
// The class of that key; nullopt when there is none.
std::optional<GoodsClass> readGoodsClass(foundation::Db& db, int key);

// Adds a class "新类别" under the class of parentKey; on success key is the new class's.
ClassOutcome createGoodsClass(foundation::Db& db, int parentKey);

// Stores the name (trimmed) and its short code; an empty name keeps the class's old one. The
// outcome's name is what the class is called afterwards.
ClassOutcome renameGoodsClassByName(foundation::Db& db, int key, const QString& name);

// Whether the class may be deleted, asked before the question; ok when it may.
ClassOutcome checkDeleteGoodsClass(foundation::Db& db, int key);
// Deletes the class and every class below it, after the same checks.
ClassOutcome deleteGoodsClass(foundation::Db& db, int key);

// Where the moved class goes relative to the target class.
enum class ClassPlacement {
    Child,           // 下级类别: its last sub-class
    NextSibling,     // 同级下一行
    PreviousSibling, // 同级上一行
};
inline constexpr const char* classPlacementCaptions[] = {"下级类别", "同级下一行", "同级上一行"};

// Moves the class of sourceKey to the target, rewriting the codes of it, its sub-classes and
// their goods. Done: message "类别移动成功！".
ClassOutcome moveGoodsClass(foundation::Db& db, int sourceKey, int targetKey, ClassPlacement placement);

// The class search of the goods list window: the first class other than the root (in tree
// order) whose short code or name begins with the text, ignoring letter case.
std::optional<int> findGoodsClass(foundation::Db& db, const QString& text);

} // namespace tarv::masterdata
