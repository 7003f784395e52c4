#pragma once
// The stand error: a failed exchange or an incomplete answer of one stand module.

#include <QException>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class ORV_Exception : public QException
{
public:
    // Status the program uses when it refuses a command before sending it (a value that does not
    // fit its frame field); the same number the library uses for a parameter it cannot set.
    static constexpr int StatusRefused = 3;

    ORV_Exception(int status, uint8_t address, const uint8_t* data);
    // The error of an answer that came but was not the command's whole answer (status 0): its first
    // bytes, how many payload bytes of it came, and whether they are a letter answer by their shape.
    static ORV_Exception IncompleteAnswer(uint8_t address, const uint8_t* data, int answerLength, bool letterAnswer);

    const char* what() const noexcept override;
    void raise() const override;
    ORV_Exception* clone() const override;

    // The module name the stand error shows for an address ("Unknown" for any other).
    static QString ModuleName(int address);
    // "Error status <status>; address <address> (<module>); error code <byte 0>, <byte 1>.": how every
    // window, log and the record of a supply left on describe the error.
    QString Description() const;

    int status;
    int address;
    QString moduleName;
    // The request payload (failed exchange) or the answer payload (incomplete answer); valid until the
    // module's next exchange, unless KeepData made the error hold its own copy.
    const uint8_t* data;
    // For an incomplete answer (status 0): how many payload bytes of it came (-1: data is the request),
    // and whether they are, by the whole frame's shape, a module's letter answer [code, letter] and
    // nothing more (orvanswer::IsLetterAnswer): the only answer whose letter may be read.
    int answerLength = -1;
    bool letterAnswer = false;

    // Copies the first bytes of data into the error itself, so that it can be reported after the
    // module has made further exchanges (a switch-off that goes on after a failed step).
    void KeepData();
    // The reports show the first two bytes (the command code and its first operand).
    static constexpr int kKeptBytes = 2;

private:
    std::shared_ptr<const uint8_t> keptData;
};

// Runs the steps of a sequence that must be tried whole (a switch-off): a stand error of one step
// is kept and the next step still runs; the first error is raised again once all have run.
class FirstStandError
{
public:
    template <class Step>
    bool Try(Step&& step)
    {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const ORV_Exception& error) {
            Keep(error);
            return false;
        }
    }
    void Keep(const ORV_Exception& error);
    bool Failed() const { return first != nullptr; }
    const ORV_Exception* Error() const { return first.get(); }
    // Raises the first kept error, if any.
    void Rethrow() const;

private:
    std::unique_ptr<ORV_Exception> first;
};
