#pragma once

class QRandomGenerator;

namespace tarvik {

// The mascot's randomness, injected so that a test can script every draw.
class SmileRandom {
public:
    virtual ~SmileRandom() = default;
    virtual double uniformClosed(double a, double b) = 0;    // a...b
    virtual double uniformHalfOpen(double a, double b) = 0;  // a..<b
    virtual int side() = 0;                                  // 0 or 1
    virtual bool coin() = 0;
    virtual int randomInt(int n) = 0;                        // 0..<n; 0 when n <= 0
};

class SystemSmileRandom final : public SmileRandom {
public:
    // The process-wide generator unless another (a seeded one) is given.
    explicit SystemSmileRandom(QRandomGenerator* generator = nullptr);

    double uniformClosed(double a, double b) override;
    double uniformHalfOpen(double a, double b) override;
    int side() override;
    bool coin() override;
    int randomInt(int n) override;

private:
    QRandomGenerator* generator_;
};

} // namespace tarvik
