// The text import over any file: its records found (quotes that never close
// included), their fields cut and converted under a specification of variable
// or fixed layout in each character set, written into a new project with
// their references resolved, and the formats dialog's preview of the first
// lines. The first byte of the input chooses the specification.

#include "FuzzSupport.h"

#include "ExchangeColumn.h"
#include "ImportExternalData.h"
#include "TextRecord.h"
#include "TextRecordReader.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CIEFileSpec.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "COutputBar.h"

#include <QBuffer>
#include <QDir>

#include <memory>

namespace {

COutputBar *s_bar = nullptr;

// Organisation units (with the references of their hierarchy and manager),
// persons, and the many-to-many staffing relation, by the flavour's bits:
// type, layout, character set, separator and qualifier.
std::unique_ptr<CIEFileSpec> specOf(uint8_t flavour)
{
    static const int32_t types[] = {3, 4, 8};
    auto spec = std::make_unique<CIEFileSpec>();
    CObjType *type = FindObjTypeById(types[flavour % 3]);
    spec->m_objType.set(type);
    spec->m_columnWidth = (flavour & 0x4) ? CIEFileSpec::FixedWidth : CIEFileSpec::VariableWidth;
    spec->m_fileType = (flavour >> 3) % 3;
    spec->m_fieldSep = (flavour & 0x20) ? QStringLiteral("tab") : QStringLiteral(";");
    spec->m_textSep = (flavour & 0x40) ? QStringLiteral("none") : QStringLiteral("\"");
    spec->m_skipLines = (flavour & 0x80) ? 1 : 0;
    spec->m_decimalSign = QStringLiteral(",");
    spec->m_timeInDate = 1;
    int position = 0;
    int index = 0;
    for (const ExchangeColumn &column : ExchangeColumns(type)) {
        CIEFileCol col;
        AssignColumn(col, column);
        col.m_position = position;
        col.m_maxLength = 12;
        col.m_codeConv = index % 3;
        col.m_stringConv = index % 4;
        col.m_removeLeadingZeros = index % 2;
        col.m_resultConv = index % 2 ? -1 : 1;
        position += col.m_maxLength;
        ++index;
        spec->m_columns.push_back(col);
    }
    // The creation date, which an import reads but never writes.
    CIEFileCol date;
    date.m_attr.set(FindAtrTypeById(56, type));
    date.m_name = QStringLiteral("CREATED");
    date.m_position = position;
    date.m_maxLength = 19;
    spec->m_columns.push_back(date);
    return spec;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    s_bar = new COutputBar; // lives as long as the process
    COutputBar::install(s_bar);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::unique_ptr<CIEFileSpec> spec = specOf(data[0]);
    const QByteArray bytes = Fuzz::bytes(data + 1, size - 1);

    // The records as the import finds them, previewed as the formats dialog
    // shows them.
    const QString mask = TextRecord::formatMask(*spec);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TextRecordReader records(*spec, buffer, 1 << 20, 4096);
    TextRecordReader::Record record;
    for (int previewed = 0;
         previewed < 10 && records.next(&record) == TextRecordReader::Next::Record; ++previewed)
        TextRecord::PreviewTextRecord(*spec, record.text, mask);

    // The import into a new project.
    const QString folder = Fuzz::scratchDir() + QStringLiteral("/text");
    QDir().mkpath(folder);
    if (!Fuzz::writeFile(folder + QStringLiteral("/in.txt"), bytes))
        return 0;
    CProjDoc doc;
    doc.setAutoDelete(false);
    ImportRequest request;
    request.doc = &doc;
    request.format = FormatTextFile;
    request.folder = folder;
    request.fileName = QStringLiteral("in.txt");
    request.spec = spec.get();
    ImportExternalData(request);
    return 0;
}
