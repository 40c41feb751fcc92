#pragma once

#include "Controller/MessageCenter/MessageCenterFeature.h"

// The composing and picture tools the message centre's quick reply composer uses: the mention
// row, the reply picker, the pictures viewer and the sequential uploader.
XQMessageCenterServices messageCenterServices();
