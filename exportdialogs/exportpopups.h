#pragma once

// The export dialogs and the layered-image import dialog the main window builds, each built
// hidden and re-initialised by init() before the main window runs it.

#include "exportdialogs/exportcelactionpopup.h"
#include "exportdialogs/psdsettingspopup.h"
#include "exportdialogs/exportanimaticpopup.h"
#include "exportdialogs/exportfinalcutpopup.h"
#include "exportdialogs/exportimagepopup.h"
#include "exportdialogs/exportcelviopopup.h"
