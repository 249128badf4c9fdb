// The page's WebGPU path, taken with ?api=webgpu (web/page.html.in): the frame drawn by WebGPU
// with shaders/fog.wgsl, from what the page's program hands over (web/pageScene.cpp): the
// corners, each quad's picture, the pictures' texels and, for each frame, the uniform buffer with
// the lens, the camera and the eye. The program still takes every setting, with its parser, but
// makes no WebGL2 context and draws nothing.
//
// Debian's Emscripten (3.1.6) binds an older WebGPU than browsers now offer, so this is the
// page's own script. Everything is made once, in begin(): a change writes the uniform buffer and
// draws. Each frame is rendered into a texture of its own, then copied to the canvas, so that it
// can be read back (readFrame) where the canvas cannot be, as in a headless browser.

var fogWebGpu = {
  // Asks for an adapter and a device, then starts the program and draws; where the browser has
  // neither, the page says so and draws with WebGL2.
  start: function (page) {
    var path = this;
    if (!navigator.gpu) {
      page.drawWithoutWebGpu('it has no WebGPU (navigator.gpu)');
      return;
    }
    // Only where no device comes can WebGL2 still draw instead: once begin has started the
    // program for WebGPU, a failure is said in place of the frame.
    navigator.gpu.requestAdapter().then(function (adapter) {
      if (!adapter) {
        page.drawWithoutWebGpu('it gives the page no WebGPU adapter');
        return null;
      }
      return adapter.requestDevice();
    }).then(function (device) {
      if (!device) return;
      var failed = function (error) { page.webGpuFailed(error); };
      try {
        Promise.resolve(path.begin(page, device)).catch(failed);
      } catch (error) {
        failed(error);
      }
    }, function (error) {
      page.drawWithoutWebGpu('asking it for a WebGPU device failed: ' + error.message);
    });
  },

  // The program's memory as bytes and as floats, looked up at each use: it may grow.
  bytesAt: function (address, count) {
    return this.program.HEAPU8.subarray(address, address + count);
  },

  begin: function (page, device) {
    // The program, which takes the settings and hands over the scene.
    page.drawnWith = 'webgpu';
    page.startProgram(document.getElementById('canvas'));
    if (!page.program) return;
    this.page = page;
    this.program = page.program;
    this.device = device;
    var canvas = document.getElementById('canvas');
    this.width = canvas.width;
    this.height = canvas.height;
    // A lost device draws nothing more, and WebGPU gives none back: the page says so in place of
    // the frame, with the browser's reason, and the controls wait.
    device.lost.then(function (lost) {
      page.contextLost = true;
      canvas.hidden = true;
      document.getElementById('device-lost-reason').textContent = lost.message || lost.reason;
      document.getElementById('device-lost').hidden = false;
      page.showSettings();
    });

    // The canvas shows a copy of each frame, in the format the browser prefers for it; the frame
    // itself is a texture of that format, which the page can read back.
    this.format = navigator.gpu.getPreferredCanvasFormat();
    this.context = canvas.getContext('webgpu');
    this.context.configure({
      device: device, format: this.format, alphaMode: 'opaque',
      usage: GPUTextureUsage.RENDER_ATTACHMENT | GPUTextureUsage.COPY_DST,
    });
    this.frame = device.createTexture({
      size: [this.width, this.height], format: this.format,
      usage: GPUTextureUsage.RENDER_ATTACHMENT | GPUTextureUsage.COPY_SRC,
    });
    this.frameView = this.frame.createView();
    // The depth test, as the WebGL2 frame has it: each pixel shows the nearest surface.
    this.depthView = device.createTexture({
      size: [this.width, this.height], format: 'depth24plus',
      usage: GPUTextureUsage.RENDER_ATTACHMENT,
    }).createView();
    // A copy of the frame for reading back, its rows padded to WebGPU's 256 bytes.
    this.rowBytes = Math.ceil(this.width * 4 / 256) * 256;
    this.readBuffer = device.createBuffer({
      size: this.rowBytes * this.height,
      usage: GPUBufferUsage.COPY_DST | GPUBufferUsage.MAP_READ,
    });
    this.reading = Promise.resolve();

    this.uploadCorners();
    this.uploadPictures();
    this.uniformBuffer = device.createBuffer({
      size: this.program._fogPageUniformBytes(),
      usage: GPUBufferUsage.UNIFORM | GPUBufferUsage.COPY_DST,
    });
    var path = this;
    return this.buildPipeline().then(function () {
      path.draw();
      return device.queue.onSubmittedWorkDone();
    }).then(function () {
      page.webGpuFrameDrawn();
    }, function (error) {
      page.printed.push(error.message);
      page.showFailure('shader-failure');
    });
  },

  // The corners, six floats each, as the vertex buffer; each quad a fan of two triangles, as the
  // WebGL2 frame draws it with GL_TRIANGLE_FAN, through an index buffer.
  uploadCorners: function () {
    var program = this.program, count = program._fogPageCornerCount();
    var corners = this.bytesAt(program._fogPageCorners(), count * 6 * 4);
    this.vertexBuffer = this.device.createBuffer({
      size: corners.byteLength, usage: GPUBufferUsage.VERTEX | GPUBufferUsage.COPY_DST,
    });
    this.device.queue.writeBuffer(this.vertexBuffer, 0, corners);
    var fans = new Uint16Array(count / 4 * 6);
    for (var quad = 0; quad < count / 4; ++quad)
      fans.set([0, 1, 2, 0, 2, 3].map(function (c) { return 4 * quad + c; }), 6 * quad);
    this.indexBuffer = this.device.createBuffer({
      size: fans.byteLength, usage: GPUBufferUsage.INDEX | GPUBufferUsage.COPY_DST,
    });
    this.device.queue.writeBuffer(this.indexBuffer, 0, fans);
    var pictures = program._fogPageQuadPictures() / 4;
    this.quadPictures = Array.from(program.HEAP32.subarray(pictures, pictures + count / 4));
  },

  // The floor's and the wall's texels, as the program's reader reads them, in textures sampled
  // as the WebGL2 frame samples them: repeating, linearly filtered, no mipmaps. A picture the
  // page could not read is one white texel, as there.
  uploadPictures: function () {
    var device = this.device, program = this.program, side = program._fogPagePictureSide();
    this.pictures = [0, 1].map(function (slot) {
      var address = program._fogPagePictureTexels(slot);
      var size = address ? side : 1;
      var texels = address ? fogWebGpu.bytesAt(address, side * side * 4)
        : new Uint8Array([255, 255, 255, 255]);
      var texture = device.createTexture({
        size: [size, size], format: 'rgba8unorm',
        usage: GPUTextureUsage.TEXTURE_BINDING | GPUTextureUsage.COPY_DST,
      });
      device.queue.writeTexture({ texture: texture }, texels, { bytesPerRow: size * 4 },
                                [size, size]);
      return texture;
    });
    this.sampler = device.createSampler({
      addressModeU: 'repeat', addressModeV: 'repeat', magFilter: 'linear', minFilter: 'linear',
    });
  },

  // The one pipeline, from the WGSL file the page shows, and its bind groups: the uniform buffer
  // and the sampler, and each picture. A shader that does not compile rejects the promise with
  // the compiler's messages.
  buildPipeline: function () {
    var path = this, device = this.device;
    var source = document.getElementById('wgsl-shader').textContent;
    var module = device.createShaderModule({ code: source });
    return module.getCompilationInfo().then(function (info) {
      var errors = info.messages.filter(function (m) { return m.type === 'error'; });
      if (errors.length)
        throw new Error('The fog\'s WGSL shader did not compile:\n' + errors.map(function (m) {
          return 'line ' + m.lineNum + ': ' + m.message;
        }).join('\n'));
      return device.createRenderPipelineAsync({
        layout: 'auto',
        vertex: {
          module: module, entryPoint: 'vertexMain',
          buffers: [{
            arrayStride: 6 * 4,
            attributes: [
              { shaderLocation: 0, offset: 0, format: 'float32x3' },  // position
              { shaderLocation: 1, offset: 12, format: 'float32x2' }, // texCoord
              { shaderLocation: 2, offset: 20, format: 'float32' },   // fogCoord
            ],
          }],
        },
        fragment: { module: module, entryPoint: 'fragmentMain', targets: [{ format: path.format }] },
        primitive: { topology: 'triangle-list', cullMode: 'none' },
        depthStencil: { format: 'depth24plus', depthWriteEnabled: true, depthCompare: 'less' },
      });
    }).then(function (pipeline) {
      path.pipeline = pipeline;
      path.settingsGroup = device.createBindGroup({
        layout: pipeline.getBindGroupLayout(0),
        entries: [{ binding: 0, resource: { buffer: path.uniformBuffer } },
                  { binding: 1, resource: path.sampler }],
      });
      path.pictureGroups = path.pictures.map(function (texture) {
        return device.createBindGroup({
          layout: pipeline.getBindGroupLayout(1),
          entries: [{ binding: 0, resource: texture.createView() }],
        });
      });
    });
  },

  // One frame of the settings the page shows: the uniform buffer written, the sixteen quads
  // drawn in the table's order, each with its picture, and the frame copied to the canvas. In
  // the difference view the frame is then read back for its numbers, as the WebGL2 frame's are.
  draw: function () {
    var device = this.device, program = this.program;
    var uniforms = program._fogPageUniforms(this.width);
    device.queue.writeBuffer(this.uniformBuffer, 0,
                             this.bytesAt(uniforms, program._fogPageUniformBytes()));
    var encoder = device.createCommandEncoder();
    var pass = encoder.beginRenderPass({
      colorAttachments: [{ view: this.frameView, clearValue: [0, 0, 0, 1], loadOp: 'clear',
                           storeOp: 'store' }],
      depthStencilAttachment: { view: this.depthView, depthClearValue: 1, depthLoadOp: 'clear',
                                depthStoreOp: 'store' },
    });
    pass.setPipeline(this.pipeline);
    pass.setVertexBuffer(0, this.vertexBuffer);
    pass.setIndexBuffer(this.indexBuffer, 'uint16');
    pass.setBindGroup(0, this.settingsGroup);
    for (var quad = 0; quad < this.quadPictures.length; ++quad) {
      pass.setBindGroup(1, this.pictureGroups[this.quadPictures[quad]]);
      pass.drawIndexed(6, 1, 6 * quad);
    }
    pass.end();
    encoder.copyTextureToTexture({ texture: this.frame },
                                 { texture: this.context.getCurrentTexture() },
                                 [this.width, this.height]);
    device.queue.submit([encoder.finish()]);

    if (this.page.call('fogPageValue', 'view') === 'difference') {
      var page = this.page;
      var names = [page.call('fogPageValue', 'coordinate'), page.call('fogPageValue', 'against')];
      this.readFrame().then(function (frame) {
        page.showDifferenceNumbers(fogWebGpu.differenceLine(frame, names[0], names[1]));
      });
    }
  },

  // The difference view's line, as the WebGL2 frame's program prints it: the largest and mean
  // of the levels apart that the frame's blue channel holds.
  differenceLine: function (frame, coordinate, against) {
    var largest = 0, sum = 0, count = frame.width * frame.height;
    for (var i = 2; i < frame.rgba.length; i += 4) {
      largest = Math.max(largest, frame.rgba[i]);
      sum += frame.rgba[i];
    }
    return coordinate + ' against ' + against + ': largest difference ' + largest +
      ' levels, mean ' + (sum / count).toFixed(2) + ' levels';
  },

  // The frame last drawn, read back from its texture, rows from the top, as RGBA: one read at a
  // time, each after the frames submitted before it.
  readFrame: function () {
    var path = this;
    var read = this.reading.then(function () {
      var encoder = path.device.createCommandEncoder();
      encoder.copyTextureToBuffer({ texture: path.frame },
                                  { buffer: path.readBuffer, bytesPerRow: path.rowBytes },
                                  [path.width, path.height]);
      path.device.queue.submit([encoder.finish()]);
      return path.readBuffer.mapAsync(GPUMapMode.READ);
    }).then(function () {
      var padded = new Uint8Array(path.readBuffer.getMappedRange());
      var rgba = new Uint8Array(path.width * path.height * 4), row = path.width * 4;
      for (var y = 0; y < path.height; ++y)
        rgba.set(padded.subarray(y * path.rowBytes, y * path.rowBytes + row), y * row);
      path.readBuffer.unmap();
      // The canvas's format may hold blue first.
      if (path.format === 'bgra8unorm')
        for (var i = 0; i < rgba.length; i += 4) {
          var blue = rgba[i];
          rgba[i] = rgba[i + 2];
          rgba[i + 2] = blue;
        }
      return { width: path.width, height: path.height, rgba: rgba, bottomUp: false,
               api: 'webgpu' };
    });
    // A read that failed leaves the next to go ahead.
    this.reading = read.catch(function () {});
    return read;
  },
};
