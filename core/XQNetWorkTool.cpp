#include "core/XQNetWorkTool.h"

XQNetWorkTool& XQNetWorkTool::sharedInstance() {
    static XQNetWorkTool instance;
    return instance;
}
