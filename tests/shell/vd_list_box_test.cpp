// The program's list box: the diamond's control letters and paging by the
// whole items shown.
#include <QTest>

#include "app/vd_list_box.h"
#include "shell/shell_fixture.h"

namespace {

TEST(VDListBox, ControlLettersMoveTheSelectionAndAPageIsTheWholeItemsShown) {
    TestApplication();
    VDListBox list;
    for (int i = 0; i < 20; ++i) list.addItem(QString("module%1.c").arg(i));
    list.setCurrentRow(0);
    list.show();
    // Five whole items and a part of the sixth.
    const int itemHeight = list.sizeHintForRow(0);
    list.resize(200, 5 * itemHeight + itemHeight / 2 + 2 * list.frameWidth());
    ASSERT_EQ(list.ItemsPerPage(), 5);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } const steps[] = {
        {Qt::Key_X, Qt::ControlModifier, 1},    {Qt::Key_C, Qt::ControlModifier, 6},
        {Qt::Key_PageDown, Qt::NoModifier, 11}, {Qt::Key_PageDown, Qt::NoModifier, 16},
        {Qt::Key_C, Qt::ControlModifier, 19},  // bounded by the last item
        {Qt::Key_X, Qt::ControlModifier, 19},   {Qt::Key_E, Qt::ControlModifier, 18},
        {Qt::Key_R, Qt::ControlModifier, 13},   {Qt::Key_PageUp, Qt::NoModifier, 8},
        {Qt::Key_R, Qt::ControlModifier, 3},    {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_E, Qt::ControlModifier, 0},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&list, s.key, s.modifiers);
        EXPECT_EQ(list.currentRow(), s.row) << int(s.key);
    }
}

}  // namespace
