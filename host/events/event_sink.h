// Where one of our host libraries reports each of its calls: the sink that
// its control interface installed, with the sink's context. Nothing is
// reported while none is installed.
#ifndef VX_HOST_EVENTS_EVENT_SINK_H
#define VX_HOST_EVENTS_EVENT_SINK_H

template <typename Event>
class EventSink {
 public:
  using Function = void (*)(const Event* event, void* context);

  // A null function stops the reports.
  void Install(Function function, void* context) {
    function_ = function;
    context_ = context;
  }
  bool installed() const { return function_ != nullptr; }
  void Report(const Event& event) const {
    if (function_ != nullptr)
      function_(&event, context_);
  }

 private:
  Function function_ = nullptr;
  void* context_ = nullptr;
};

#endif  // VX_HOST_EVENTS_EVENT_SINK_H
