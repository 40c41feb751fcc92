/*
 * Splits the asked identifiers into products the store lists and identifiers it does not know, and
 * gives both to the delegate in one answer. start() only posts the work, so the store's products,
 * its failure flag and the delegate are all looked up when the posted block runs, not when start()
 * is called.
 */
#include "kit/services/ProductsRequest.h"

#include "kit/base/RunLoop.h"

namespace kit {

std::shared_ptr<ProductsRequest> ProductsRequest::makeWithProductIdentifiers(std::set<std::string> identifiers)
{
    return std::make_shared<ProductsRequest>(std::move(identifiers));
}

ProductsRequest::ProductsRequest(std::set<std::string> identifiers) : identifiers_(std::move(identifiers)) {}

void ProductsRequest::start()
{
    // The request holds itself until it has answered, as the platform's request does.
    auto self = shared_from_this();
    RunLoop::main().post([self] {
        // Read when the block runs, so a cancel() made after start() still holds back either
        // answer.
        if (self->cancelled_)
            return;
        if (PaymentQueue::defaultQueue()->failsProductRequests()) {
            if (auto delegate = self->delegate_.lock())
                delegate->requestDidFailWithError(
                    *self, Error{kStoreErrorDomain, PaymentQueue::errorUnknown, "Cannot connect to the store"});
            return;
        }
        ProductsResponse response;
        std::set<std::string> found;
        for (const auto& product : PaymentQueue::defaultQueue()->products()) {
            if (self->identifiers_.count(product.productIdentifier)) {
                response.products.push_back(product);
                found.insert(product.productIdentifier);
            }
        }
        // Asking for {a, b} when the store lists only b gives products [b] and invalid [a].
        for (const auto& identifier : self->identifiers_) {
            if (!found.count(identifier))
                response.invalidProductIdentifiers.push_back(identifier);
        }
        if (auto delegate = self->delegate_.lock())
            delegate->productsRequestDidReceiveResponse(*self, response);
    });
}

} // namespace kit
