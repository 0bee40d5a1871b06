// Icons by resource number (resources/icons/NUMBER.png).
#pragma once

#include <QIcon>
#include <cstdint>

// Empty when there is no such icon.
QIcon GuiIcon(uint16_t resource);
