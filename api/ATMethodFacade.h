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

    template <class Visitor> void fields(Visitor& v)
    {
        v("data", data);
        v("status", status);
        v("msg", msg);
    }
};

// Completion of a typed operation: the decoded result (null on a transport failure), the transport
// error, and the raw JSON answer (null when there is none; built when read). Runs on the main
// thread; never runs when the answer has status 700.
template <class R> using ATCompletion =
    std::function<void(std::shared_ptr<R> result, std::optional<kit::Error> error, kit::LazyJson json)>;

// A result class's registered name (registering it, with its base, on first use).
template <kit::NamedModel R> const char* resultClassName()
{
    return kit::classNameOf<R>();
}

// A result class's name, registering its whole API group (`Group::registered`) first: what a facade
// of a group names its result by, so that the group's models are found by name from its first
// request on.
template <class Group, kit::NamedModel R> const char* groupResultClassName()
{
    return Group::registered(R::className);
}

class ATMethodFacade {
public:
    using Completion = ATTransport::Completion;

    ATMethodFacade() = default;
    virtual ~ATMethodFacade() = default;

    // Sends the facade's request to its endpoint with `params` exactly as given. A facade without an
    // endpoint (the base class itself) sends nothing and never calls back.
    virtual void requsetWithParams(kit::Json params, Completion completion);

protected:
    using Method = ATTransport::Method;

    // Where a facade sends: the method, the path and its result class's name, asked for at each
    // request (`resultClassName<R>` or `groupResultClassName<Group, R>`) so that the class is
    // registered before the first answer is decoded.
    struct Endpoint {
        Method method;
        const char* path;
        const char* (*resultClass)();
    };

    // A facade states its endpoint once, in its constructor.
    explicit ATMethodFacade(Endpoint endpoint) : endpoint_(endpoint) {}

    // Stores an object argument under its name; an absent one leaves the key out.
    template <class T> static void setObject(kit::Json& params, const char* key, const std::optional<T>& value)
    {
        if (value)
            params[key] = *value;
    }

    // The parameters with the object arguments after them, given as name, value, name, value...;
    // each absent one leaves its key out:
    //     call<R>(withObjects({{"userId", userId}}, "limit", limit, "lastId", lastId), std::move(completion));
    static kit::Json withObjects(kit::Json params) { return params; }
    template <class T, class... Rest>
    static kit::Json withObjects(kit::Json params, const char* key, const std::optional<T>& value, const Rest&... rest)
    {
        setObject(params, key, value);
        return withObjects(std::move(params), rest...);
    }

    // The typed operation behind every facade: sends `params` through requsetWithParams and hands the
    // answer, read as R, to `completion`. Reading the decoded instance as R is a registry cast, so no
    // field walk of R is compiled here (they are compiled once, in the group's *Classes.cpp).
    template <class R> void call(kit::Json params, ATCompletion<R> completion)
    {
        requsetWithParams(std::move(params), typed<R>(std::move(completion)));
    }

    // The generic form behind every facade: path, parameters, the result class's name. Sent through
    // the installed transport; with none installed the completion gets an error on the main thread.
    static void send(Method method, const char* path, kit::Json params, const char* resultClass, Completion completion);

private:
    template <class R> static Completion typed(ATCompletion<R> completion)
    {
        return [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                    kit::LazyJson json) {
            if (completion)
                completion(result.as<R>(), std::move(error), std::move(json));
        };
    }

    std::optional<Endpoint> endpoint_;
};
