/*
 * Drives dialogs through key and mouse events, so that fields and buttons react as they do to a
 * user, and saves widgets as PNG artefacts.
 */
#include "DriversUiFixture.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

void DriversUiTest::Type(QWidget* dialog, int editId, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, editId);
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
    // Removes the selected text by itself, because an empty `text` sends no keys and would
    // otherwise leave the old value.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void DriversUiTest::Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

QImage DriversUiTest::Render(QWidget* w, const std::string& name, qreal ratio) {
    if (w->isWindow()) w->adjustSize();
    // The image has size times ratio pixels: 200 by 100 at ratio 2 gives 400 by 200.
    QImage img(w->size() * ratio, QImage::Format_ARGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    w->render(&img);
    std::filesystem::create_directories(ArtefactDir());
    img.save(QString::fromStdString((ArtefactDir() / name).string()), "PNG");
    return img;
}
