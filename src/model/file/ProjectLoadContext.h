#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CDict;
class CObj;
class CProjDoc;

// What the model objects' records need from the project being read: the
// document (for the links made after the list is in), the highest object id
// met, and the texts that older projects keep beside the file. The document
// sets it up for the time of its read (ProjectLoadScope) and reads the highest
// id back afterwards. The version being read is ModelState::projectVersion().
class ProjectLoadContext
{
public:
    // Moves one old text (kind 0 to 3) of an object out of the side file;
    // count is the number the record stored for it.
    using OldTextReader = std::function<void(CDict *obj, int32_t count, int kind)>;

    static CProjDoc *document();
    static int32_t highestObjId();
    static void raiseHighestObjId(int32_t id);
    static const OldTextReader &oldTextReader();

    // Objects met first inside another object's record (a relation's ends
    // before the object list reaches them). The list's reader takes each
    // back when it meets its back-reference; whatever is left at the end of
    // the read belongs to no list.
    static void noteNestedObject(CObj *obj);
    static bool takeNestedObject(CObj *obj);
    static std::vector<CObj *> nestedObjects();

    // The message of the last refused load (a record that cannot be read
    // without misreading the rest), for the loader to show with the file name.
    static QString errorText();
    static void setErrorText(const QString &text);

private:
    friend class ProjectLoadScope;
    static void set(CProjDoc *doc, OldTextReader reader);
};

// Installs a project as the one being read, with its highest id starting at 0,
// and clears it again at the end of the scope.
class ProjectLoadScope
{
public:
    explicit ProjectLoadScope(CProjDoc *doc, ProjectLoadContext::OldTextReader reader = {});
    ~ProjectLoadScope();
    ProjectLoadScope(const ProjectLoadScope &) = delete;
    ProjectLoadScope &operator=(const ProjectLoadScope &) = delete;
};
