#pragma once

// Small helpers of the layout-class tests: archives in memory and a dictionary
// installed for one test.

#include "ModelClasses.h"
#include "TestClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "TypeDictTestSupport.h"

#include "Archive.h"
#include "ArchiveTestUtil.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

namespace LayoutTest {

// Runs write(Archive &) on a storing archive and answers the bytes.
template <class Write>
QByteArray store(Write write)
{
    return ArchiveTestUtil::store(write);
}

// Runs read(Archive &) on a loading archive over the bytes; answers the bytes
// left unread (a record must be read whole).
template <class Read>
qint64 load(const QByteArray &bytes, Read read)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    read(ar);
    return ar.remaining();
}

// An empty dictionary, current while the fixture lives, read as a file of the
// given version; the template id counter starts afresh.
class DictFixture
{
public:
    explicit DictFixture(uint32_t version = ModelState::ProgramVersion)
        : m_scope(std::make_unique<TypeDictionary>()), m_version(version)
    {
        TestClasses::registerAll();
    }
    TypeDictionary &dict() { return m_scope.dictionary(); }

    // Appends to one of the dictionary's lists and answers the element.
    template <class T, class Base>
    T *add(std::unique_ptr<T> element, OwnedList<Base> &list)
    {
        T *raw = element.get();
        list.push_back(std::move(element));
        return raw;
    }

private:
    TypeDictionaryScope m_scope;
    DictFileVersionScope m_version;
};

} // namespace LayoutTest
