#pragma once

#include "engine/net/HttpRequest.h"

namespace engine::detail {

// One send, shared by the service that drives the transfer and the awaiter of the task that
// waits for it, so that neither holds a pointer into the other. The service writes the
// response and sets `finished`; an awaiter that goes away first sets `abandoned`, and the
// service then cancels the transfer.
struct HttpExchange {
    HttpResponse response;
    bool finished = false;
    bool abandoned = false;
};

}  // namespace engine::detail
