// The header pictures of the simulator window and the frame window, compiled into the program.
#pragma once

#include <QPixmap>

namespace app {

QPixmap QelHeaderPicture();       // 780 x 58
QPixmap AberturaHeaderPicture();  // 2240 x 311

}  // namespace app
