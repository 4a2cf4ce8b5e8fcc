// The program's own drag data: it names this running program, the project and
// the objects, and is refused whole when any of that does not hold.
#include "TreeTestSupport.h"

#include "ObjDragData.h"

#include <QMimeData>

#include <memory>

using namespace TreeTest;

using ObjDragDataTest = TreeFixture;

TEST_F(ObjDragDataTest, DragDataOfAnotherProgramOrAClosedProjectNamesNothing)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex item = child(model, group(model, d.unit), "Sales");
    std::unique_ptr<QMimeData> dragged(model->mimeData({item}));
    ASSERT_TRUE(dragged);
    ObjDragData::Decoded here = ObjDragData::decode(dragged.get());
    EXPECT_TRUE(here.valid && here.thisProcess);
    EXPECT_EQ(here.source, &doc);
    EXPECT_EQ(here.objIds, std::vector<int32_t>{sales->m_id});

    // The same bytes with another program's identity.
    QByteArray bytes = dragged->data(ObjDragData::mimeType());
    QByteArray forged = bytes;
    const int at = forged.indexOf(QByteArray("-"));
    ASSERT_GT(at, 0);
    forged[at - 1] = forged[at - 1] == '0' ? '1' : '0';
    QMimeData other;
    other.setData(ObjDragData::mimeType(), forged);
    const ObjDragData::Decoded foreign = ObjDragData::decode(&other);
    EXPECT_TRUE(foreign.valid);
    EXPECT_FALSE(foreign.thisProcess);
    EXPECT_EQ(foreign.source, nullptr);

    // Cut short, or with a count beyond what it holds: refused whole.
    for (const QByteArray &broken : {bytes.left(bytes.size() - 2), bytes.left(6), QByteArray()}) {
        QMimeData data;
        data.setData(ObjDragData::mimeType(), broken);
        EXPECT_FALSE(ObjDragData::decode(&data).valid);
    }

    // Once the project's last tree is gone, its data finds no document.
    const QString token = ObjDragData::documentToken(&doc);
    m_views.clear();
    EXPECT_FALSE(ObjDragData::decode(dragged.get()).source);
    EXPECT_NE(ObjDragData::documentToken(&doc), token);
}
