#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/services/PaymentQueue.h"

namespace kit {

class ProductsRequest;

struct ProductsResponse {
    std::vector<Product> products;                      // in the order the store lists them
    std::vector<std::string> invalidProductIdentifiers; // asked for, not in the store
};

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(ProductsRequest& request, const ProductsResponse& response)
    {
        (void)request;
        (void)response;
    }
    // The request could not reach the store; no response follows.
    virtual void requestDidFailWithError(ProductsRequest& request, const Error& error)
    {
        (void)request;
        (void)error;
    }
};

// Asks the store (the default payment queue's products) about product identifiers; the answer goes
// to the delegate on the main run loop (a failure while the queue fails product requests). The request keeps itself alive until it has answered.
class ProductsRequest final : public std::enable_shared_from_this<ProductsRequest> {
public:
    static std::shared_ptr<ProductsRequest> makeWithProductIdentifiers(std::set<std::string> identifiers);
    explicit ProductsRequest(std::set<std::string> identifiers);

    void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    void start();
    void cancel() { cancelled_ = true; }

    const std::set<std::string>& productIdentifiers() const { return identifiers_; }

private:
    std::set<std::string> identifiers_;
    std::weak_ptr<ProductsRequestDelegate> delegate_;
    bool cancelled_ = false;
};

} // namespace kit
