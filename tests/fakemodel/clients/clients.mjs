// The providers' official client libraries against the fake model service:
// for each provider a plain answer and a tool call with its continuation,
// which the fake checks as the real service would. Run by ctest as
//   node clients.mjs <fakemodel program>
// Exits 77 (skipped) when node's packages are not installed here
// (scripts/install-deps installs them).
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const skipped = 77;
const program = process.argv[2];
if (!program) {
  console.error('usage: node clients.mjs <fakemodel program>');
  process.exit(2);
}

let sdks;
try {
  sdks = {
    OpenAI: (await import('openai')).default,
    Anthropic: (await import('@anthropic-ai/sdk')).default,
    GoogleGenAI: (await import('@google/genai')).GoogleGenAI,
    Ollama: (await import('ollama')).Ollama,
  };
} catch (error) {
  console.log(`the client libraries are not installed (scripts/install-deps installs them): ${error.message}`);
  process.exit(skipped);
}

// Starts the fake and reads its ports from its ready line.
function startFake() {
  const child = spawn(program, ['--exit-with-stdin'], { stdio: ['pipe', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error('fakemodel reported no ports in time')), 60000);
    child.on('exit', (code) => reject(new Error(`fakemodel ended with ${code}`)));
    lines.on('line', (line) => {
      const match = /^fakemodel ready (.*)$/.exec(line);
      if (!match) return;
      clearTimeout(timer);
      const ports = Object.fromEntries(match[1].split(' ').map((pair) => pair.split('=')));
      resolve({ child, ports });
    });
  });
}

const key = 'client-test-key';
const time = '{"localTime":"2026-12-17T23:05:00","timeZone":"Europe/Berlin","weekday":"Thursday"}';
const expectedAnswer = 'It is Thursday, 2026-12-17T23:05:00 (Europe/Berlin).';
const schema = { type: 'object', properties: {} };

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function admin(ports, method, path, body) {
  const reply = await fetch(`http://127.0.0.1:${ports.admin}${path}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  check(reply.ok, `admin ${method} ${path}: ${reply.status}`);
  return reply.json();
}

// The provider's requests all passed the fake's checks and carried the key
// (Ollama needs none).
async function checkLog(ports, provider, count) {
  const seen = (await admin(ports, 'GET', '/requests')).filter((entry) => entry.provider === provider);
  check(seen.length === count, `${provider}: ${seen.length} requests, not ${count}`);
  for (const entry of seen) {
    check(entry.status === 200, `${provider} ${entry.path} answered ${entry.status}: ${entry.body}`);
    if (provider !== 'ollama') {
      const { matches } = await admin(ports, 'POST', '/requests/key', { seq: entry.seq, expected: key });
      check(matches, `${provider} ${entry.path} did not carry the key`);
    }
  }
}

const cases = {
  async openai(ports) {
    const client = new sdks.OpenAI({ apiKey: key, baseURL: `http://127.0.0.1:${ports.openai}/v1`, maxRetries: 0 });
    const plain = await client.responses.create({ model: 'gpt-4.1-mini', input: 'Hello', store: false, temperature: 0.2 });
    check(plain.output_text === 'Plain answer.', `plain: ${plain.output_text}`);
    const tools = [{ type: 'function', name: 'current_time', description: 'The time', parameters: schema, strict: false }];
    const first = { model: 'gpt-5.4-mini', store: false, include: ['reasoning.encrypted_content'], tools };
    const input = [{ role: 'user', content: 'What time is it?' }];
    const asked = await client.responses.create({ ...first, input });
    const call = asked.output.find((item) => item.type === 'function_call');
    check(call && call.name === 'current_time', 'no call of current_time');
    const answered = await client.responses.create({
      ...first,
      input: [...input, ...asked.output, { type: 'function_call_output', call_id: call.call_id, output: time }],
    });
    check(answered.output_text === expectedAnswer, `after the tool: ${answered.output_text}`);
    const models = await client.models.list();
    check(models.data.some((model) => model.id === 'gpt-5.4-mini'), 'model list');
    return 4;
  },

  async anthropic(ports) {
    const client = new sdks.Anthropic({ apiKey: key, baseURL: `http://127.0.0.1:${ports.anthropic}`, maxRetries: 0 });
    const plain = await client.messages.create({
      model: 'claude-haiku-4-5', max_tokens: 1024, temperature: 0.2, system: 'Be brief.',
      messages: [{ role: 'user', content: 'Hello' }],
    });
    check(plain.content[0].text === 'Plain answer.' && plain.stop_reason === 'end_turn', 'plain answer');
    const tools = [{ name: 'current_time', description: 'The time', input_schema: schema }];
    const messages = [{ role: 'user', content: 'What time is it?' }];
    const asked = await client.messages.create({ model: 'claude-haiku-4-5', max_tokens: 1024, tools, messages });
    const use = asked.content.find((block) => block.type === 'tool_use');
    check(asked.stop_reason === 'tool_use' && use && use.name === 'current_time', 'no call of current_time');
    const answered = await client.messages.create({
      model: 'claude-haiku-4-5', max_tokens: 1024, tools,
      messages: [...messages, { role: 'assistant', content: asked.content },
        { role: 'user', content: [{ type: 'tool_result', tool_use_id: use.id, content: time }] }],
    });
    check(answered.content[0].text === expectedAnswer, `after the tool: ${answered.content[0].text}`);
    const models = await client.models.list({ limit: 1000 });
    check(models.data.some((model) => model.id === 'claude-haiku-4-5'), 'model list');
    return 4;
  },

  async gemini(ports) {
    const ai = new sdks.GoogleGenAI({ apiKey: key, httpOptions: { baseUrl: `http://127.0.0.1:${ports.gemini}` } });
    const plain = await ai.models.generateContent({
      model: 'gemini-2.5-flash', contents: 'Hello', config: { temperature: 0.2, systemInstruction: 'Be brief.' },
    });
    check(plain.text === 'Plain answer.', `plain: ${plain.text}`);
    const config = {
      tools: [{ functionDeclarations: [{ name: 'current_time', description: 'The time', parameters: schema }] }],
    };
    const contents = [{ role: 'user', parts: [{ text: 'What time is it?' }] }];
    const asked = await ai.models.generateContent({ model: 'gemini-2.5-flash', contents, config });
    const call = asked.functionCalls?.[0];
    check(call && call.name === 'current_time', 'no call of current_time');
    const answered = await ai.models.generateContent({
      model: 'gemini-2.5-flash', config,
      contents: [...contents, asked.candidates[0].content,
        { role: 'user', parts: [{ functionResponse: { name: call.name, response: { content: time } } }] }],
    });
    check(answered.text === expectedAnswer, `after the tool: ${answered.text}`);
    const pager = await ai.models.list();
    check(pager.page.some((model) => model.name === 'models/gemini-2.5-flash'), 'model list');
    return 4;
  },

  async ollama(ports) {
    const client = new sdks.Ollama({ host: `http://127.0.0.1:${ports.ollama}` });
    const plain = await client.chat({
      model: 'llama3.2', messages: [{ role: 'user', content: 'Hello' }], options: { temperature: 0.2 },
    });
    check(plain.message.content === 'Plain answer.' && plain.done_reason === 'stop', 'plain answer');
    const tools = [{ type: 'function', function: { name: 'current_time', description: 'The time', parameters: schema } }];
    const messages = [{ role: 'user', content: 'What time is it?' }];
    const asked = await client.chat({ model: 'llama3.2', messages, tools });
    const call = asked.message.tool_calls?.[0];
    check(call && call.function.name === 'current_time', 'no call of current_time');
    const answered = await client.chat({
      model: 'llama3.2', tools, messages: [...messages, asked.message, { role: 'tool', content: time }],
    });
    check(answered.message.content === expectedAnswer, `after the tool: ${answered.message.content}`);
    const models = await client.list();
    check(models.models.some((model) => model.name === 'llama3.2:latest'), 'model list');
    return 4;
  },
};

const { child, ports } = await startFake();
let passed = 0;
let failed = 0;
try {
  for (const [provider, run] of Object.entries(cases)) {
    try {
      await admin(ports, 'POST', '/reset');
      await admin(ports, 'PUT', '/config', provider === 'ollama' ? {} : { keys: { [provider]: key } });
      await admin(ports, 'POST', '/turns', { provider, turns: [{ text: 'Plain answer.' }] });
      const requests = await run(ports);
      await checkLog(ports, provider, requests);
      console.log(`PASS ${provider}: a plain answer, a tool call and its continuation, the model list`);
      passed += 1;
    } catch (error) {
      console.log(`FAIL ${provider}: ${error.stack || error}`);
      failed += 1;
    }
  }
} finally {
  child.stdin.end();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
