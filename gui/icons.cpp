/*
 * Finds icons by number among the program's embedded Qt resources.
 */
#include "gui/icons.h"

#include <QFile>

QIcon GuiIcon(uint16_t resource) {
    const QString path = QString(":/resources/icons/%1.png").arg(resource);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
