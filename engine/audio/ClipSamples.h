#pragma once
// The samples of a clip, read like a const std::vector<float>. A synthesized clip carries the
// mix that makes its samples instead of the samples themselves and makes them on the first read
// (a backend's upload, a test), so a run that never plays a sound never synthesizes one.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class ClipSamples {
 public:
  using value_type = float;
  using size_type = std::size_t;
  using const_iterator = std::vector<float>::const_iterator;
  using iterator = const_iterator;
  // Makes the samples; runs at most once.
  using Maker = std::function<std::vector<float>()>;

  ClipSamples() = default;
  ClipSamples(std::vector<float> samples) : samples_(std::move(samples)) {}
  // `count` samples that `maker` makes on the first read; it must make exactly `count`.
  ClipSamples(size_type count, Maker maker) : maker_(std::move(maker)), count_(count) {}

  ClipSamples& operator=(std::vector<float> samples) {
    maker_ = nullptr;
    samples_ = std::move(samples);
    return *this;
  }
  void assign(size_type count, float value) {
    maker_ = nullptr;
    samples_.assign(count, value);
  }

  // The samples, made now if they were not yet.
  const std::vector<float>& Values() const {
    if (maker_) {
      Maker maker = std::move(maker_);
      maker_ = nullptr;
      samples_ = maker();
    }
    return samples_;
  }
  // False while the samples wait for their first read.
  bool Made() const { return !maker_; }

  // Known without making the samples.
  size_type size() const { return maker_ ? count_ : samples_.size(); }
  bool empty() const { return size() == 0; }

  const float* data() const { return Values().data(); }
  const_iterator begin() const { return Values().begin(); }
  const_iterator end() const { return Values().end(); }
  const float& operator[](size_type i) const { return Values()[i]; }
  const float& front() const { return Values().front(); }
  const float& back() const { return Values().back(); }

  friend bool operator==(const ClipSamples& a, const ClipSamples& b) { return a.Values() == b.Values(); }

 private:
  mutable std::vector<float> samples_;
  mutable Maker maker_;
  size_type count_ = 0;
};

}  // namespace engine
