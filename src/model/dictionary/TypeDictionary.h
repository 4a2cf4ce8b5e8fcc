#pragma once

#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

class CAtrTypeVal;
class CAtrType;
class CObjType;
class CSymRect;
class CSymLine;
class CDescriptor;
class CLayTempl;
class CIEFileSpec;
class CDrawTech;

// An application-wide list that owns its elements.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;

// The type dictionary: the nine application-wide lists read from the
// dictionary-definition file, in file order. Each list owns its elements;
// every other list of the dictionary (a type's attribute list, a type's
// symbol-type lists, ...) only refers to them.
//
// The program reads the dictionary once into the current instance. Tests
// build their own instance, fill it and install it with setCurrent().
class TypeDictionary
{
public:
    TypeDictionary();
    ~TypeDictionary(); // deletes the elements list by list, in file order
    TypeDictionary(const TypeDictionary &) = delete;
    TypeDictionary &operator=(const TypeDictionary &) = delete;

    OwnedList<CAtrTypeVal> AtrTypeValList; // 1
    OwnedList<CAtrType> AtrTypeList;       // 2
    OwnedList<CObjType> ObjTypeList;       // 3
    OwnedList<CSymRect> SymRectList;       // 4
    OwnedList<CSymLine> SymLineList;       // 5
    OwnedList<CDescriptor> DescriptorList; // 6
    OwnedList<CLayTempl> LayTemplList;     // 7
    OwnedList<CIEFileSpec> FileSpecList;   // 8
    OwnedList<CDrawTech> DrawTechList;     // 9

    // Deletes every element of the nine lists, in file order.
    void clear();

    // The first object type of ObjTypeList with this id, or null. Every
    // record of a project names its type, so this is hashed; the lists are
    // open to change, so the hash holds positions, checked on every use and
    // built afresh when the list has changed.
    CObjType *objTypeById(int32_t id) const;

    // The dictionary the program runs on. Never null: an empty one until the
    // program (or a test) installs another.
    static TypeDictionary &current();
    // Installs a dictionary (takes ownership; null installs an empty one) and
    // hands back the one it replaces.
    static std::unique_ptr<TypeDictionary> setCurrent(std::unique_ptr<TypeDictionary> dictionary);

private:
    void indexObjTypes() const;

    mutable QHash<int32_t, size_t> m_objTypeAt;      // id -> position in ObjTypeList
    mutable const void *m_objTypesIndexed = nullptr; // the list's storage when indexed
    mutable size_t m_objTypeCountIndexed = 0;
};

// Installs a dictionary for the lifetime of a scope and restores the previous
// one afterwards (tests, the converter's read of the shipped file).
class TypeDictionaryScope
{
public:
    explicit TypeDictionaryScope(std::unique_ptr<TypeDictionary> dictionary);
    ~TypeDictionaryScope();
    TypeDictionaryScope(const TypeDictionaryScope &) = delete;
    TypeDictionaryScope &operator=(const TypeDictionaryScope &) = delete;

    TypeDictionary &dictionary() { return TypeDictionary::current(); }
    // Keeps the scoped dictionary: it stays current and the previous one is
    // handed back instead of being restored.
    std::unique_ptr<TypeDictionary> commit();

private:
    std::unique_ptr<TypeDictionary> m_previous;
    bool m_committed = false;
};
