// The page's options, read once from its address.
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace qf {

const WebOptions& webOptions() {
    static const WebOptions options = [] {
        WebOptions o;
        o.noSound = qf_js_option("nosound") >= 0;
        o.stereo = qf_js_option("stereo") >= 0;
        o.virtualClockRate = qf_js_option("clock");
        o.lastPass = qf_js_option("last");
        return o;
    }();
    return options;
}

}  // namespace qf
