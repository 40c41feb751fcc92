#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/ATTransport.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/net/Error.h"

// The common pattern of the API layer: one facade per endpoint (typed operation + the generic
// `requsetWithParams`), one result class per endpoint (`data`, `status`, `msg`) and plain model
// structs whose members are named as their JSON keys. See api/README.md.

// What every result has apart from its data: readable through `kit::Object::as<ATBaseResult>()`.
struct ATBaseResult {
    int32_t status = 0; // 200 success, 700 login expired (handled by the request client)
    std::string msg;    // shown to the user when status is not 200
};

// A result class: `struct ATUsersMyResult : ATResult<ATMyModel> { className }`. The field order is
// data, status, msg.
template <class Data> struct ATResult : ATBaseResult {
    using RegistryBase = ATBaseResult;
    Data data{};

    template <class Visitor> void fields(Visitor& v) {
        v("data", data);
        v("status", status);
        v("msg", msg);
    }
};

// Completion of a typed operation: the decoded result (null on a transport failure), the transport
// error, and the raw JSON answer (null when there is none). Runs on the main thread; never runs
// when the answer has status 700.
template <class R>
using ATCompletion =
    std::function<void(std::shared_ptr<R> result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json)>;

// A result class's registered name (registering it, with its base, on first use).
template <kit::NamedModel R> const char* resultClassName() { return kit::classNameOf<R>(); }

class ATMethodFacade {
public:
    using Completion = ATTransport::Completion;

    virtual ~ATMethodFacade() = default;

    // Sends the facade's request with `params` exactly as given. The base class sends nothing and
    // never calls back.
    virtual void requsetWithParams(kit::Json params, Completion completion);

protected:
    using Method = ATTransport::Method;

    // Stores an object argument under its name; an absent one leaves the key out.
    template <class T> static void setObject(kit::Json& params, const char* key, const std::optional<T>& value) {
        if (value) params[key] = *value;
    }

    // Sends a request whose answer decodes into R and hands the typed result to `completion`.
    template <kit::NamedModel R>
    static void request(Method method, const char* path, kit::Json params, ATCompletion<R> completion) {
        send(method, path, std::move(params), resultClassName<R>(),
             [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                  std::shared_ptr<const kit::Json> json) {
                 if (completion) completion(result.as<R>(), std::move(error), std::move(json));
             });
    }

    // The generic form behind every facade: path, parameters, the result class's name. Sent through
    // the installed transport; with none installed the completion gets an error on the main thread.
    static void send(Method method, const char* path, kit::Json params, const char* resultClass, Completion completion);
};
