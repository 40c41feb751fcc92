#include "Controller/Live/XQLiveRoomMode.h"

#include "Util/VexorConstants.h"

// Read from the screen's width each time: it is fixed for a process (kScreenSize is the portrait
// size), and tests that show the room at three widths get each its own.
double liveVideoHeight()
{
    return kScreenSize().width * static_cast<double>(0.6266667f);
}
