#pragma once
// One simulated stand module: answers the commands of its micro-controller.

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

class SimStand;

// What a module answers: the bytes after the echoed command code, without the closing 0x0D.
using SimAnswer = std::vector<uint8_t>;

class SimModule
{
public:
    SimModule(SimStand& stand, uint8_t address);
    virtual ~SimModule();

    uint8_t Address() const { return address; }
    // The module's program name and the data of its version answer (major and minor first; a real
    // module may send more bytes after them, or a broken one fewer).
    void SetIdentity(const QByteArray& name, const SimAnswer& version);

    // Answers one command: code and its parameters in, answer data out. Returns false for a code
    // this module does not know (the stand then answers '?'). 'N' and 'V' are answered here.
    bool Answer(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer);

    // How the last answer goes out: whole, without its closing 0x0D (the module's own error answers),
    // as raw data that never has one (the BDM loader's page read), or not at all (the module waited in
    // vain and the line stays silent).
    enum class Reply { Normal, Unterminated, Raw, Silent };
    Reply LastReply() const { return reply; }

    // Named pieces of the module's state as bytes, for tests and scenarios; false for an unknown name.
    virtual bool State(const std::string& name, std::vector<uint8_t>& value) const;
    virtual bool SetState(const std::string& name, const std::vector<uint8_t>& value);

    // Back to the state after power-on.
    virtual void Reset() {}
    // A module that is switched off does not answer at all.
    virtual bool Reachable() const { return true; }

protected:
    // The commands of the module class; return false for an unknown code.
    virtual bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) = 0;

    // For Command: an error answer of the module, [code, letter] with no 0x0D.
    void ErrorAnswer(SimAnswer& answer, char letter);
    // For Command: an answer of raw data, which carries no closing 0x0D.
    void RawAnswer() { reply = Reply::Raw; }
    // For Command: nothing comes back.
    void StaySilent() { reply = Reply::Silent; }

    SimStand& stand;

private:
    Reply reply = Reply::Normal;
    uint8_t address;
    QByteArray name;
    SimAnswer version{1, 0};
};
