#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tavrel {

// A vector whose copies share one buffer until one of them is changed. Part geometry is
// held this way so that the edit history and the clipboard keep a part's mesh without
// copying it. Element access is read-only on purpose: writing goes through the whole-array
// operations, which copy a shared buffer first.
template <typename T> class SharedVector {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedVector() = default;
    SharedVector(std::vector<T> values) : data_(Make(std::move(values))) {}
    SharedVector(std::initializer_list<T> values) : data_(Make(std::vector<T>(values))) {}

    SharedVector& operator=(std::vector<T> values) {
        data_ = Make(std::move(values));
        return *this;
    }
    SharedVector& operator=(std::initializer_list<T> values) { return *this = std::vector<T>(values); }

    const std::vector<T>& Values() const { return data_ ? *data_ : Empty(); }
    operator const std::vector<T>&() const { return Values(); }

    size_t size() const { return Values().size(); }
    bool empty() const { return Values().empty(); }
    const T& operator[](size_t i) const { return (*data_)[i]; }
    const T* data() const { return Values().data(); }
    const_iterator begin() const { return Values().begin(); }
    const_iterator end() const { return Values().end(); }
    const T& front() const { return Values().front(); }
    const T& back() const { return Values().back(); }

    // Writing: the buffer becomes this object's own first.
    void clear() { data_.reset(); }
    void push_back(const T& value) { Own().push_back(value); }
    void reserve(size_t n) { Own().reserve(n); }
    void resize(size_t n) { Own().resize(n); }
    template <typename It> void insert(const_iterator at, It first, It last) {
        const auto offset = at - begin();
        std::vector<T>& own = Own();
        own.insert(own.begin() + offset, first, last);
    }
    void insert(const_iterator at, std::initializer_list<T> values) { insert(at, values.begin(), values.end()); }
    void Set(size_t i, const T& value) { Own()[i] = value; }

    // Both name the same buffer (or both are empty without one).
    bool SharesWith(const SharedVector& other) const { return data_ == other.data_; }
    // Names the buffer, for telling shared buffers apart; null when there is none.
    const void* Identity() const { return data_.get(); }
    // Bytes of the elements, whoever holds them.
    size_t Bytes() const { return Values().capacity() * sizeof(T); }

    friend bool operator==(const SharedVector& a, const SharedVector& b) {
        return a.data_ == b.data_ || a.Values() == b.Values();
    }
    friend bool operator==(const SharedVector& a, const std::vector<T>& b) { return a.Values() == b; }

private:
    static std::shared_ptr<std::vector<T>> Make(std::vector<T> values) {
        if (values.empty()) return nullptr;
        return std::make_shared<std::vector<T>>(std::move(values));
    }
    static const std::vector<T>& Empty() {
        static const std::vector<T> none;
        return none;
    }
    std::vector<T>& Own() {
        if (!data_)
            data_ = std::make_shared<std::vector<T>>();
        else if (data_.use_count() > 1)
            data_ = std::make_shared<std::vector<T>>(*data_);
        return *data_;
    }

    std::shared_ptr<std::vector<T>> data_;
};

} // namespace tavrel
