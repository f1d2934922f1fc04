#pragma once

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <functional>
#include <utility>

namespace shell::windows {

// Holds one reference to a COM object and releases it when done.
template <typename T>
class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }

    void reset(T* object = nullptr) {
        if (m_object) m_object->Release();
        m_object = object;
    }
    // Takes an object the caller already holds a reference to.
    T** put() {
        reset();
        return &m_object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
};

// A handler interface of the web view (one Invoke with two arguments), made
// from a function. Created with one reference, which the caller gives back
// once the web view holds its own.
template <typename Interface, typename A, typename B>
class Callback final : public Interface {
  public:
    Callback(const IID& iid, std::function<HRESULT(A, B)> run) : m_iid(iid), m_run(std::move(run)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, m_iid)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override {
        // No exception may cross into the web view.
        try {
            return m_run(a, b);
        } catch (...) {
            return E_FAIL;
        }
    }

  private:
    std::atomic<ULONG> m_refs{1};
    const IID& m_iid;
    std::function<HRESULT(A, B)> m_run;
};

// Puts a new callback in `out`, which holds its first reference.
template <typename Interface, typename A, typename B, typename F>
void make_callback(Com<Interface>& out, const IID& iid, F run) {
    *out.put() = new Callback<Interface, A, B>(iid, std::function<HRESULT(A, B)>(std::move(run)));
}

// A text the web view allocated for us, freed with CoTaskMemFree.
class CoText {
  public:
    CoText() = default;
    CoText(const CoText&) = delete;
    CoText& operator=(const CoText&) = delete;
    ~CoText() { CoTaskMemFree(m_text); }
    LPWSTR* put() { return &m_text; }
    const wchar_t* get() const { return m_text ? m_text : L""; }

  private:
    LPWSTR m_text = nullptr;
};

}  // namespace shell::windows
